// The INI reader shared by both programs, and the builder's settings file ph4.ini read through it at start-up
// (the manager's settings are fuzz_manager_settings).
#include "builder/document/BuilderState.h"
#include "builder/window/settings/BuilderSettings.h"
#include "fuzz/FuzzSupport.h"
#include "platform/IniFile.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so that the application object outlives this call and is there for every input.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    platform::IniFile ini;
    ini.setBytes(bytes);
    const QStringList sections = ini.sections();
    for (const QString& section : sections) {
        for (const QString& key : ini.keys(section)) {
            // The listing and the lookup must agree: a key that keys() names has to be found under
            // the same section and spelling.
            if (!ini.contains(section, key))
                fuzz::Broken("a listed key is not found", section + QLatin1Char('/') + key);
            (void)ini.value(section, key);
        }
    }
    // What is written reads back the same: the values, and the bytes written again.
    platform::IniFile again;
    again.setBytes(ini.toBytes());
    // Two written forms are compared, not the written form with the input, so the first writing
    // may still lay the file out differently from the bytes that came in.
    if (again.toBytes() != ini.toBytes())
        fuzz::Broken("an INI file reads back differently");
    for (const QString& section : sections)
        for (const QString& key : ini.keys(section))
            if (again.value(section, key) != ini.value(section, key))
                fuzz::Broken("a value reads back differently", section + QLatin1Char('/') + key);
    // Comes after the comparisons because it changes `ini`. The key is written in one letter case
    // and looked up in another; the result is dropped, so this only exercises the lookup.
    if (ini.setValue(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("value")))
        (void)ini.value(QStringLiteral("fuzz"), QStringLiteral("KEY"));

    const QString folder = fuzz::WorkFolder();
    const QString builderSettings = fuzz::WriteInput(QStringLiteral("ph4.ini"), data, size);
    // Made anew for each input, so no setting read from one carries over into the next.
    BuilderState state;
    state.VersionText = QStringLiteral("Phonaset 4 (4.0.0) 2026 Vexmoor");
    SettingsPlaces places;
    places.settingsFile = builderSettings;
    places.programFolder = folder;
    places.registryFile = folder + QStringLiteral("/no-registry");
    (void)ReadStartupSettings(state, places);

    return 0;
}
