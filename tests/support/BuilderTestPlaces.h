#pragma once

#include "builder/window/settings/BuilderSettings.h"

#include <QTemporaryDir>

// The builder's settings file, program folder and registry file, all inside a test's own folder.
inline SettingsPlaces builderPlacesIn(const QTemporaryDir& folder)
{
    SettingsPlaces places;
    places.settingsFile = folder.filePath(QStringLiteral("ph4.ini"));
    places.programFolder = folder.path();
    places.registryFile = folder.filePath(QStringLiteral("registry.ini"));
    return places;
}
