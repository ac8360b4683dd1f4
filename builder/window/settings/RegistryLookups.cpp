#include "builder/window/settings/RegistryLookups.h"

#include <cmath>
#include <optional>

namespace {

const QString kFolderValueName = QStringLiteral("folder");

// A version part as a whole number, rounded with halves to even as the number conversion does.
std::optional<double> versionPart(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return std::nearbyint(value);
}

// The string value named "folder" (in any letter case), cut at its first NUL, without one trailing
// separator unless that is all it holds.
QString folderValue(const platform::RegistryStandIn& registry, const QString& keyPath)
{
    for (const platform::RegistryStandIn::Value& value : registry.values(keyPath)) {
        if (value.name.toLower() != kFolderValueName)
            continue;
        QString folder = value.data;
        const qsizetype nul = folder.indexOf(QChar(0));
        if (nul >= 0)
            folder.truncate(nul);
        if (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
            folder.chop(1);
        return folder;
    }
    return QString();
}

}  // namespace

std::optional<double> ToolchainVersionValue(const QString& name)
{
    // The search starts at the second character, so ".5" counts as having no dot and gives 0.
    const qsizetype dot = name.indexOf(u'.', 1);
    if (dot < 1)
        return 0.0;
    const std::optional<double> major = versionPart(name.left(dot));
    const std::optional<double> minor = versionPart(name.mid(dot + 1));
    if (!major || !minor)
        return std::nullopt;
    // "3.10.2" splits into 3 and "10.2", which rounds to 10, giving 310.
    return 100 * *major + *minor;
}

QString FindToolchainFolder(const platform::RegistryStandIn& registry)
{
    if (!registry.keyExists(kToolchainKey))
        return QString();
    QString best;
    // Starting from 0 with a strict comparison means a version of 0 or below is not chosen.
    double bestValue = 0;
    for (const QString& name : registry.subKeys(kToolchainKey)) {
        if (name.size() > 255)
            continue;
        const std::optional<double> value = ToolchainVersionValue(name);
        if (value && *value > bestValue) {
            bestValue = *value;
            best = name;
        }
    }
    if (bestValue == 0)
        return QString();
    return folderValue(registry, kToolchainKey + u'\\' + best);
}

QString FindLibraryFolder(const platform::RegistryStandIn& registry) { return folderValue(registry, kLibraryKey); }

QString FindToolchainFolder(const QString& registryFile)
{
    platform::RegistryStandIn registry(registryFile);
    return registry.load() ? FindToolchainFolder(registry) : QString();
}

QString FindLibraryFolder(const QString& registryFile)
{
    platform::RegistryStandIn registry(registryFile);
    return registry.load() ? FindLibraryFolder(registry) : QString();
}
