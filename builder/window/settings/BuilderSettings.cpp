#include "builder/window/settings/BuilderSettings.h"

#include "builder/document/Helpers.h"
#include "builder/window/settings/RegistryLookups.h"
#include "platform/IniFile.h"
#include "platform/RegistryStandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>
#include <limits>

namespace {

const QString VexmoorSection = QStringLiteral("Vexmoor");
const QString ConfigurationSection = QStringLiteral("Configuration");
const QString AdvancedSection = QStringLiteral("Advanced");

const QString CopyrightKey = QStringLiteral("Copyright");
const QString kComPortKey = QStringLiteral("ComPort");
const QString ComRateKey = QStringLiteral("ComRate");
const QString KT7PathKey = QStringLiteral("KT7Path");
const QString WavEditorKey = QStringLiteral("WavEditor");
const QString BackupKey = QStringLiteral("Backup");
const QString StartupKey = QStringLiteral("Startup");
const QString LastProjectKey = QStringLiteral("LastProject");
const QString LastWavPathKey = QStringLiteral("LastWavPath");
const QString RecentFileKey = QStringLiteral("RecentFile");  // + 1 to 5
const QString ComDeviceKey = QStringLiteral("ComDevice");    // + 1 to 8
const QString TextViewerKey = QStringLiteral("TextViewer");
const QString EnabledKey = QStringLiteral("Enabled");
const QString DosWindowsKey = QStringLiteral("DosWindows");
const QString SaveTempFilesKey = QStringLiteral("SaveTempFiles");
const QString SaveBinKey = QStringLiteral("SaveBin");
const QString SaveSourceKey = QStringLiteral("SaveSource");

const QString DefaultComPort = QStringLiteral("1");
const QString DefaultComRate = QStringLiteral("57600");
const QString ToolchainBinFolder = QStringLiteral("/mccse/bin");
const QString UserConfigSubfolder = QStringLiteral("phonaset4");

constexpr int RecentProjectCount = 5;
constexpr int ComPortCount = 8;
constexpr int RecentCaptionLength = 40;

// A whole number rounded with halves to even, kept within 16 bits.
qint16 wholeNumber(double value)
{
    const double rounded = std::nearbyint(value);
    if (rounded > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (rounded < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return qint16(rounded);
}

qint16 wholeNumber(const QString& text) { return wholeNumber(LeadingNumber(text)); }

QString number(qint32 value) { return QString::number(value); }

bool saveFile(platform::IniFile& ini, QString* error)
{
    if (ini.save())
        return true;
    qWarning("%s", qPrintable(ini.errorString()));
    if (error)
        *error = ini.errorString();
    return false;
}

}  // namespace

SettingsPlaces SettingsPlaces::choose(const QString& programFolder, const QString& userConfigFolder)
{
    SettingsPlaces places;
    places.programFolder = programFolder;
    places.registryFile = platform::RegistryStandIn::defaultPath();
    const QString named = qEnvironmentVariable(kSettingsFileVariable);
    if (!named.isEmpty())
        places.settingsFile = named;
    else if (QFileInfo(programFolder).isWritable())
        places.settingsFile = QDir(programFolder).filePath(kSettingsFileName);
    else
        places.settingsFile = QDir(userConfigFolder).filePath(UserConfigSubfolder + u'/' + kSettingsFileName);
    return places;
}

SettingsPlaces SettingsPlaces::forThisProgram()
{
    return choose(QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

bool WriteDefaultSettings(const QString& path, const QString& versionText, QString* error)
{
    // The user's configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    platform::IniFile ini(path);
    ini.setValue(VexmoorSection, CopyrightKey, versionText);
    ini.setValue(ConfigurationSection, kComPortKey, DefaultComPort);
    ini.setValue(ConfigurationSection, ComRateKey, DefaultComRate);
    ini.setValue(ConfigurationSection, KT7PathKey, QString());
    ini.setValue(ConfigurationSection, WavEditorKey, QString());
    ini.setValue(ConfigurationSection, BackupKey, QStringLiteral("1"));
    ini.setValue(ConfigurationSection, StartupKey, QStringLiteral("0"));
    ini.setValue(ConfigurationSection, LastProjectKey, QString());
    ini.setValue(ConfigurationSection, LastWavPathKey, QString());
    // Written so that a user with a USB adapter or a virtual port finds where to name it.
    for (int port = 1; port <= ComPortCount; ++port)
        ini.setValue(ConfigurationSection, ComDeviceKey + number(port), DefaultComPortDevice(port));
    // Empty: log and encoded files open with the desktop's opener.
    ini.setValue(ConfigurationSection, TextViewerKey, QString());
    for (const QString& key : {EnabledKey, DosWindowsKey, SaveTempFilesKey, SaveBinKey, SaveSourceKey})
        ini.setValue(AdvancedSection, key, QStringLiteral("0"));
    return saveFile(ini, error);
}

StartupSettingsResult ReadStartupSettings(BuilderState& state, const SettingsPlaces& places)
{
    StartupSettingsResult result;
    SettingsValues& settings = state.Settings;
    const QString& path = places.settingsFile;

    if (!QFileInfo::exists(path))
        WriteDefaultSettings(path, state.VersionText, &result.error);
    platform::IniFile ini(path);
    if (!ini.load())
        result.error = ini.errorString();

    // A file of another version loses all its settings.
    if (ini.value(VexmoorSection, CopyrightKey) != state.VersionText) {
        WriteDefaultSettings(path, state.VersionText, &result.error);
        if (!ini.load())
            result.error = ini.errorString();
    }
    const QByteArray asRead = ini.toBytes();
    auto text = [&ini](const QString& section, const QString& key) { return ini.value(section, key); };

    const double port = LeadingNumber(text(ConfigurationSection, kComPortKey));
    if (port >= 1 && port <= ComPortCount) {
        settings.ComPort = wholeNumber(port);
    } else {
        settings.ComPort = 1;
        ini.setValue(ConfigurationSection, kComPortKey, DefaultComPort);
    }

    const QString rate = text(ConfigurationSection, ComRateKey);
    if (kComRateChoices.contains(rate)) {
        settings.ComRate = rate.toInt();
    } else {
        settings.ComRate = DefaultComRate.toInt();
        ini.setValue(ConfigurationSection, ComRateKey, DefaultComRate);
    }

    for (int device = 1; device <= ComPortCount; ++device) {
        const QString named = text(ConfigurationSection, ComDeviceKey + number(device)).trimmed();
        settings.ComDevices[std::size_t(device)] = named.isEmpty() ? DefaultComPortDevice(device) : named;
    }

    platform::RegistryStandIn registry(places.registryFile);
    registry.load();
    const QString toolchain = FindToolchainFolder(registry);
    settings.ToolchainBinPath = toolchain.isEmpty() ? QString() : toolchain + ToolchainBinFolder;

    settings.WavEditor = text(ConfigurationSection, WavEditorKey);
    if (!FileExists(settings.WavEditor)) {
        settings.WavEditor.clear();
        ini.setValue(ConfigurationSection, WavEditorKey, QString());
    }

    // A viewer the user named replaces the desktop's opener while it can be found.
    const QString viewer = FindTextViewer(text(ConfigurationSection, TextViewerKey));
    if (!viewer.isEmpty())
        settings.TextViewerPath = viewer;

    settings.KT7Path = text(ConfigurationSection, KT7PathKey);
    if (settings.KT7Path.isEmpty()) {
        settings.KT7Path = FindLibraryFolder(registry);
        if (!settings.KT7Path.isEmpty())
            ini.setValue(ConfigurationSection, KT7PathKey, settings.KT7Path);
    }

    settings.Backup = wholeNumber(text(ConfigurationSection, BackupKey));
    settings.Startup = wholeNumber(text(ConfigurationSection, StartupKey));

    settings.LastProject = text(ConfigurationSection, LastProjectKey);
    settings.LastProjectDir =
        settings.LastProject.isEmpty() ? places.programFolder : SplitPath(settings.LastProject, QStringLiteral("100"));
    settings.LastWavPath = text(ConfigurationSection, LastWavPathKey);

    for (int i = 1; i <= RecentProjectCount; ++i) {
        const QString recent = text(ConfigurationSection, RecentFileKey + number(i));
        settings.RecentProjects[std::size_t(i)] = recent;
        if (!recent.isEmpty() && FileExists(recent))
            result.recentProjects.append(RecentProjectMenuItem{i, StartupRecentCaption(i, recent)});
    }

    settings.AdvancedEnabled = wholeNumber(text(AdvancedSection, EnabledKey));
    settings.DosWindows = wholeNumber(text(AdvancedSection, DosWindowsKey));
    settings.SaveTempFiles = wholeNumber(text(AdvancedSection, SaveTempFilesKey));
    settings.SaveBin = wholeNumber(text(AdvancedSection, SaveBinKey));
    settings.SaveSource = wholeNumber(text(AdvancedSection, SaveSourceKey));

    // Corrections and looked-up values are written back; an unchanged file is left untouched.
    if (ini.toBytes() != asRead)
        saveFile(ini, &result.error);
    return result;
}

bool WriteExitSettings(const BuilderState& state, const QString& settingsFile, QString* error)
{
    const SettingsValues& settings = state.Settings;
    platform::IniFile ini(settingsFile);
    if (!ini.load()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    for (int i = 1; i <= RecentProjectCount; ++i)
        ini.setValue(ConfigurationSection, RecentFileKey + number(i), settings.RecentProjects[std::size_t(i)]);
    ini.setValue(ConfigurationSection, LastProjectKey, settings.LastProject);
    ini.setValue(ConfigurationSection, LastWavPathKey, settings.LastWavPath);
    ini.setValue(AdvancedSection, DosWindowsKey, number(settings.DosWindows));
    ini.setValue(AdvancedSection, SaveTempFilesKey, number(settings.SaveTempFiles));
    ini.setValue(AdvancedSection, SaveBinKey, number(settings.SaveBin));
    ini.setValue(AdvancedSection, SaveSourceKey, number(settings.SaveSource));
    return saveFile(ini, error);
}

bool WriteOptionsSettings(SettingsValues& settings, const OptionsValues& values, const QString& settingsFile,
                          QString* error)
{
    settings.ComPort = qint16(values.comPort);
    settings.ComRate = values.comRate;
    settings.KT7Path = values.kt7Path;
    settings.WavEditor = values.wavEditor;
    settings.Backup = 0;
    settings.Startup = 0;

    platform::IniFile ini(settingsFile);
    if (!ini.load()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    ini.setValue(ConfigurationSection, kComPortKey, number(settings.ComPort));
    ini.setValue(ConfigurationSection, ComRateKey, number(settings.ComRate));
    ini.setValue(ConfigurationSection, KT7PathKey, settings.KT7Path);
    ini.setValue(ConfigurationSection, WavEditorKey, settings.WavEditor);
    ini.setValue(ConfigurationSection, BackupKey, number(settings.Backup));
    ini.setValue(ConfigurationSection, StartupKey, number(settings.Startup));
    return saveFile(ini, error);
}

QString StartupRecentCaption(int number, const QString& path)
{
    return u'&' + QString::number(number) + QStringLiteral(" ...") + path.right(RecentCaptionLength);
}

double LeadingNumber(const QString& text)
{
    QString compact = text;
    compact.remove(u' ').remove(u'\t').remove(u'\n');
    qsizetype end = 0;
    if (end < compact.size() && (compact[end] == u'+' || compact[end] == u'-'))
        ++end;
    const qsizetype digitsFrom = end;
    while (end < compact.size() && compact[end].isDigit() && compact[end].unicode() < 128)
        ++end;
    if (end < compact.size() && compact[end] == u'.') {
        ++end;
        while (end < compact.size() && compact[end].isDigit() && compact[end].unicode() < 128)
            ++end;
    }
    bool ok = false;
    const double value = compact.left(end).toDouble(&ok);
    return ok && end > digitsFrom ? value : 0.0;
}

QString FindTextViewer(const QString& setting)
{
    const QString program = setting.trimmed();
    if (program.isEmpty())
        return QString();
    if (program.contains(u'/'))
        return FileExists(program) ? program : QString();
    return QStandardPaths::findExecutable(program);
}

QString DefaultComPortDevice(int port) { return QStringLiteral("/dev/ttyS%1").arg(port - 1); }
