/*
 * Answers registry-style queries from an INI file, where a section name is a full key path and its
 * entries are that key's values. load() copies the file into a flat list, which the lookups scan
 * without regard to letter case, so they find nothing before it has run or after it failed. The
 * tree exists only in the paths, and descendants are found by comparing prefixes.
 */
#include "platform/RegistryStandIn.h"

#include "platform/IniFile.h"

namespace platform {

QString RegistryStandIn::defaultPath()
{
    const QString named = qEnvironmentVariable(kEnvironmentVariable);
    return named.isEmpty() ? QString::fromLatin1(kSystemPath) : named;
}

RegistryStandIn::RegistryStandIn(const QString& path) : m_path(path) {}

QString RegistryStandIn::normalized(const QString& keyPath)
{
    QString path = keyPath.trimmed();
    while (path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

bool RegistryStandIn::load()
{
    m_keys.clear();
    m_error.clear();
    IniFile file(m_path);
    if (!file.load()) {
        m_error = file.errorString();
        return false;
    }
    for (const QString& section : file.sections()) {
        Key key{normalized(section), {}};
        for (const QString& name : file.keys(section))
            key.values.append(Value{name, file.value(section, name)});
        m_keys.append(key);
    }
    return true;
}

bool RegistryStandIn::keyExists(const QString& keyPath) const
{
    const QString path = normalized(keyPath);
    // The closing backslash keeps siblings apart: Software\Apps does not start with Software\App\.
    // A key also exists when only a deeper one is listed.
    const QString below = path + u'\\';
    for (const Key& key : m_keys) {
        if (key.path.compare(path, Qt::CaseInsensitive) == 0 || key.path.startsWith(below, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList RegistryStandIn::subKeys(const QString& keyPath) const
{
    const QString below = normalized(keyPath) + u'\\';
    QStringList names;
    for (const Key& key : m_keys) {
        if (!key.path.startsWith(below, Qt::CaseInsensitive))
            continue;
        // Only the next path part is taken: below Software, the key Software\App\Ports gives App,
        // listed once however many keys share it.
        const QString name = key.path.mid(below.size()).section(u'\\', 0, 0);
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

QList<RegistryStandIn::Value> RegistryStandIn::values(const QString& keyPath) const
{
    const QString path = normalized(keyPath);
    for (const Key& key : m_keys) {
        if (key.path.compare(path, Qt::CaseInsensitive) == 0)
            return key.values;
    }
    return {};
}

}  // namespace platform
