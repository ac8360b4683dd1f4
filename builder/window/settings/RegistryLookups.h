#pragma once

#include "platform/RegistryStandIn.h"

#include <QString>
#include <optional>

// The two folders the builder finds in the (stand-in) registry. Neither look-up fails outward: anything
// missing or unreadable gives the empty text.

inline const QString kToolchainKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Phyton\\Phyton Project-SE");
inline const QString kLibraryKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Vexmoor\\TL");

// The outside toolchain's installation folder: the "Folder" value of the sub-key with the highest
// version ("4.0" is 400, "3.10" is 310; the first of equal versions wins). A sub-key whose name is not a
// version number is passed over.
QString FindToolchainFolder(const platform::RegistryStandIn& registry);
// The chip library's folder: the "Folder" value of the library's key.
QString FindLibraryFolder(const platform::RegistryStandIn& registry);

// The same, reading the registry file at `registryFile`.
QString FindToolchainFolder(const QString& registryFile);
QString FindLibraryFolder(const QString& registryFile);

// The version value of a sub-key name: 100 x the number before the first "." after the first character
// plus the number after it; 0 for a name without such a "."; nothing when the parts are not numbers.
std::optional<double> ToolchainVersionValue(const QString& name);
