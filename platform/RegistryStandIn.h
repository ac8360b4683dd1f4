#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// Read-only stand-in for the Windows registry, where the builder looks up the folders of the outside
// toolchain and of the chip library. It is an INI file whose section names are full key paths with
// "\" between the parts, and whose keys are the key's values (all of them plain strings):
//
//   [HKEY_LOCAL_MACHINE\Software\Vexmoor\TL]
//   Folder=/opt/vexmoor/trellic
//
// Key paths and value names are matched without regard to letter case, as in the registry. A key
// exists when it has a section or when a section lies below it. Sub-keys and values are enumerated in
// the order they first appear in the file.
//
// The file is named by the environment variable PHONASET4_REGISTRY, else it is
// /etc/xdg/phonaset4/registry.ini. A missing file is an empty registry.
class RegistryStandIn {
public:
    static constexpr const char* kEnvironmentVariable = "PHONASET4_REGISTRY";
    static constexpr const char* kSystemPath = "/etc/xdg/phonaset4/registry.ini";

    struct Value {
        QString name;
        QString data;
    };

    // The file the environment names, else the system-wide one.
    static QString defaultPath();

    explicit RegistryStandIn(const QString& path = defaultPath());

    const QString& path() const { return m_path; }
    // Reads the file; false (error kept) only when an existing file cannot be read.
    bool load();
    const QString& errorString() const { return m_error; }

    bool keyExists(const QString& keyPath) const;
    // Names of the direct sub-keys of the key.
    QStringList subKeys(const QString& keyPath) const;
    // The values of the key, empty when it has none or does not exist.
    QList<Value> values(const QString& keyPath) const;

private:
    struct Key {
        QString path;
        QList<Value> values;
    };

    static QString normalized(const QString& keyPath);

    QString m_path;
    QString m_error;
    QList<Key> m_keys;
};

}  // namespace platform
