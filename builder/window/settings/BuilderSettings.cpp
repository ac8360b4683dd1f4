/*
 * Loads the settings file into the builder's state, repairs what it cannot use, and writes
 * settings back. ReadStartupSettings fills state.Settings from an in-memory IniFile and saves that
 * only if its bytes changed. WriteExitSettings and WriteOptionsSettings each load the file afresh
 * and set just their own keys, so the other entries survive. The complete default set comes from
 * defaultSettings, which serves a new file, a file of another version and an unreadable one alike.
 */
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

const QString kVexmoorSection = QStringLiteral("Vexmoor");
const QString kConfigurationSection = QStringLiteral("Configuration");
const QString kAdvancedSection = QStringLiteral("Advanced");

const QString kCopyrightKey = QStringLiteral("Copyright");
const QString kComPortKey = QStringLiteral("ComPort");
const QString kComRateKey = QStringLiteral("ComRate");
const QString kKT7PathKey = QStringLiteral("KT7Path");
const QString kWavEditorKey = QStringLiteral("WavEditor");
const QString kBackupKey = QStringLiteral("Backup");
const QString kStartupKey = QStringLiteral("Startup");
const QString kLastProjectKey = QStringLiteral("LastProject");
const QString kLastWavPathKey = QStringLiteral("LastWavPath");
const QString kRecentFileKey = QStringLiteral("RecentFile");  // + 1 to 5
const QString kComDeviceKey = QStringLiteral("ComDevice");    // + 1 to 8
const QString kTextViewerKey = QStringLiteral("TextViewer");
const QString kEnabledKey = QStringLiteral("Enabled");
const QString kDosWindowsKey = QStringLiteral("DosWindows");
const QString kSaveTempFilesKey = QStringLiteral("SaveTempFiles");
const QString kSaveBinKey = QStringLiteral("SaveBin");
const QString kSaveSourceKey = QStringLiteral("SaveSource");

const QString kDefaultComPort = QStringLiteral("1");
const QString kDefaultComRate = QStringLiteral("57600");
const QString kToolchainBinFolder = QStringLiteral("/mccse/bin");
const QString kUserConfigSubfolder = QStringLiteral("phonaset4");

// Recent projects and ports are numbered from 1 and index their arrays directly, so those arrays
// need one element more than these counts.
constexpr int kRecentProjectCount = 5;
constexpr int kComPortCount = 8;
constexpr int kRecentCaptionLength = 40;

// A whole number rounded with halves to even, kept within 16 bits.
qint16 wholeNumber(double value)
{
    // Rounding comes first and the limits next, because converting a double outside the 16-bit
    // range is undefined. In the default rounding mode 2.5 gives 2 and 3.5 gives 4, while 40000
    // ends at 32767.
    const double rounded = std::nearbyint(value);
    if (rounded > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (rounded < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return qint16(rounded);
}

// Text that does not begin with a number becomes 0.
qint16 wholeNumber(const QString& text) { return wholeNumber(LeadingNumber(text)); }

QString number(qint32 value) { return QString::number(value); }

platform::Status saveFile(platform::IniFile& ini)
{
    if (ini.save())
        return {};
    return platform::fail(ini.errorString());
}

// The settings file as WriteDefaultSettings writes it.
platform::IniFile defaultSettings(const QString& path, const QString& versionText)
{
    // The values exist only in memory until a caller saves them, which lets start-up run on
    // defaults without touching the disk.
    platform::IniFile ini(path);
    ini.setValue(kVexmoorSection, kCopyrightKey, versionText);
    ini.setValue(kConfigurationSection, kComPortKey, kDefaultComPort);
    ini.setValue(kConfigurationSection, kComRateKey, kDefaultComRate);
    ini.setValue(kConfigurationSection, kKT7PathKey, QString());
    ini.setValue(kConfigurationSection, kWavEditorKey, QString());
    ini.setValue(kConfigurationSection, kBackupKey, QStringLiteral("1"));
    ini.setValue(kConfigurationSection, kStartupKey, QStringLiteral("0"));
    ini.setValue(kConfigurationSection, kLastProjectKey, QString());
    ini.setValue(kConfigurationSection, kLastWavPathKey, QString());
    // Written so that a user with a USB adapter or a virtual port finds where to name it.
    for (int port = 1; port <= kComPortCount; ++port)
        ini.setValue(kConfigurationSection, kComDeviceKey + number(port), DefaultComPortDevice(port));
    // Empty: log and encoded files open with the desktop's opener.
    ini.setValue(kConfigurationSection, kTextViewerKey, QString());
    for (const QString& key : {kEnabledKey, kDosWindowsKey, kSaveTempFilesKey, kSaveBinKey, kSaveSourceKey})
        ini.setValue(kAdvancedSection, key, QStringLiteral("0"));
    return ini;
}

// Keeps the reason of a failed step where start-up gathers it.
void keepError(const platform::Status& step, QString& error)
{
    // A success leaves an earlier error standing; a later failure replaces it.
    if (!step)
        error = step.error();
}

}  // namespace

// The settings file is sought in a fixed order: the path named by the environment variable, then
// the program's folder if it is writable, then a subfolder of the user's configuration folder. The
// registry file does not depend on that choice.
SettingsPlaces SettingsPlaces::choose(const QString& programFolder, const QString& userConfigFolder)
{
    SettingsPlaces places;
    places.programFolder = programFolder;
    places.registryFile = platform::RegistryStandIn::defaultPath();
    // A variable that is set but empty counts as not set.
    const QString named = qEnvironmentVariable(kSettingsFileVariable);
    if (!named.isEmpty())
        places.settingsFile = named;
    else if (QFileInfo(programFolder).isWritable())
        places.settingsFile = QDir(programFolder).filePath(kSettingsFileName);
    else
        places.settingsFile = QDir(userConfigFolder).filePath(kUserConfigSubfolder + u'/' + kSettingsFileName);
    return places;
}

SettingsPlaces SettingsPlaces::forThisProgram()
{
    // The program's folder is known only once the QCoreApplication object exists, so call this
    // after creating it.
    return choose(QCoreApplication::applicationDirPath(),
                  QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

platform::Status WriteDefaultSettings(const QString& path, const QString& versionText)
{
    // The user's configuration folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The file is built from the defaults alone; nothing of an existing file is carried over.
    platform::IniFile ini = defaultSettings(path, versionText);
    return saveFile(ini);
}

// Fills state.Settings even when the file cannot be read or written: a failure is kept in
// result.error and the reading goes on with defaults. state.VersionText must be set before the
// call, as it is compared with the file's text and stamped into new files.
StartupSettingsResult ReadStartupSettings(BuilderState& state, const SettingsPlaces& places)
{
    StartupSettingsResult result;
    SettingsValues& settings = state.Settings;
    const QString& path = places.settingsFile;

    // A missing file is created first and then read like any other.
    if (!QFileInfo::exists(path))
        keepError(WriteDefaultSettings(path, state.VersionText), result.error);
    platform::IniFile ini(path);
    if (!ini.load()) {
        // What the file holds is not known, so it is neither taken for another version's nor written.
        result.error = ini.errorString();
        // Besides telling the caller, this flag blocks the save at the end, so defaults never
        // replace a file whose contents could not be read.
        result.unread = true;
        ini = defaultSettings(path, state.VersionText);
    } else if (ini.value(kVexmoorSection, kCopyrightKey) != state.VersionText) {
        // A file of another version loses all its settings.
        keepError(WriteDefaultSettings(path, state.VersionText), result.error);
        // The copy in memory has to follow the file just rewritten, or the old version's values
        // would be read below.
        ini = defaultSettings(path, state.VersionText);
    }
    // The snapshot is taken after any switch to defaults, so the comparison at the end sees only
    // the corrections made from here on.
    const QByteArray asRead = ini.toBytes();
    auto text = [&ini](const QString& section, const QString& key) { return ini.value(section, key); };

    const double port = LeadingNumber(text(kConfigurationSection, kComPortKey));
    // The range is tested before rounding: 7.6 is accepted and becomes port 8, while 8.4 is
    // refused and becomes port 1. Only a refused value is rewritten in the file.
    if (port >= 1 && port <= kComPortCount) {
        settings.ComPort = wholeNumber(port);
    } else {
        settings.ComPort = 1;
        ini.setValue(kConfigurationSection, kComPortKey, kDefaultComPort);
    }

    const QString rate = text(kConfigurationSection, kComRateKey);
    // The rate is compared as text with the offered choices, so toInt is given nothing but a
    // listed rate.
    if (kComRateChoices.contains(rate)) {
        settings.ComRate = rate.toInt();
    } else {
        settings.ComRate = kDefaultComRate.toInt();
        ini.setValue(kConfigurationSection, kComRateKey, kDefaultComRate);
    }

    for (int device = 1; device <= kComPortCount; ++device) {
        const QString named = text(kConfigurationSection, kComDeviceKey + number(device)).trimmed();
        // An empty entry takes the default device in memory only; the file keeps it empty.
        settings.ComDevices[std::size_t(device)] = named.isEmpty() ? DefaultComPortDevice(device) : named;
    }

    platform::RegistryStandIn registry(places.registryFile);
    registry.load();
    const QString toolchain = FindToolchainFolder(registry);
    // Without a toolchain folder the path stays empty; appending the subfolder anyway would give a
    // path from the root.
    settings.ToolchainBinPath = toolchain.isEmpty() ? QString() : toolchain + kToolchainBinFolder;

    settings.WavEditor = text(kConfigurationSection, kWavEditorKey);
    // An editor that is no longer there is forgotten in the file too, not just for this run.
    // Clearing it also reaches the enabling rules, which ask whether an editor is set.
    if (!FileExists(settings.WavEditor)) {
        settings.WavEditor.clear();
        ini.setValue(kConfigurationSection, kWavEditorKey, QString());
    }

    // A viewer the user named replaces the desktop's opener while it can be found.
    const QString viewer = FindTextViewer(text(kConfigurationSection, kTextViewerKey));
    // When the viewer is not found, TextViewerPath keeps the value it had before, and the entry in
    // the file stays for a later start.
    if (!viewer.isEmpty())
        settings.TextViewerPath = viewer;

    settings.KT7Path = text(kConfigurationSection, kKT7PathKey);
    // The registry is asked only when the file names no folder. A folder found there is written
    // back, so later starts take it from the file.
    if (settings.KT7Path.isEmpty()) {
        settings.KT7Path = FindLibraryFolder(registry);
        if (!settings.KT7Path.isEmpty())
            ini.setValue(kConfigurationSection, kKT7PathKey, settings.KT7Path);
    }

    // These flags are limited to 16 bits but not corrected: an unreadable text counts as 0 and
    // stays in the file as it is.
    settings.Backup = wholeNumber(text(kConfigurationSection, kBackupKey));
    settings.Startup = wholeNumber(text(kConfigurationSection, kStartupKey));

    settings.LastProject = text(kConfigurationSection, kLastProjectKey);
    // Before the first project the file dialogs start in the user's home: the program's folder is not
    // where a user keeps projects.
    settings.LastProjectDir =
        settings.LastProject.isEmpty() ? QDir::homePath() : SplitPath(settings.LastProject, QStringLiteral("100"));
    settings.LastWavPath = text(kConfigurationSection, kLastWavPathKey);

    for (int i = 1; i <= kRecentProjectCount; ++i) {
        const QString recent = text(kConfigurationSection, kRecentFileKey + number(i));
        // Each slot is kept even if its file is missing, perhaps for a while, because
        // WriteExitSettings writes the slots back. Only existing files reach the menu, under their
        // slot numbers: with the second file gone the menu shows 1 and 3.
        settings.RecentProjects[std::size_t(i)] = recent;
        if (!recent.isEmpty() && FileExists(recent))
            result.recentProjects.append(RecentProjectMenuItem{i, StartupRecentCaption(i, recent)});
    }

    settings.AdvancedEnabled = wholeNumber(text(kAdvancedSection, kEnabledKey));
    settings.DosWindows = wholeNumber(text(kAdvancedSection, kDosWindowsKey));
    settings.SaveTempFiles = wholeNumber(text(kAdvancedSection, kSaveTempFilesKey));
    settings.SaveBin = wholeNumber(text(kAdvancedSection, kSaveBinKey));
    settings.SaveSource = wholeNumber(text(kAdvancedSection, kSaveSourceKey));

    // Corrections and looked-up values are written back; an unchanged file is left untouched.
    if (!result.unread && ini.toBytes() != asRead)
        keepError(saveFile(ini), result.error);
    return result;
}

platform::Status WriteExitSettings(const BuilderState& state, const QString& settingsFile)
{
    const SettingsValues& settings = state.Settings;
    // Loading first keeps the entries not set here, such as the port and the editor. If the load
    // fails, nothing is written.
    platform::IniFile ini(settingsFile);
    if (!ini.load())
        return platform::fail(ini.errorString());
    for (int i = 1; i <= kRecentProjectCount; ++i)
        ini.setValue(kConfigurationSection, kRecentFileKey + number(i), settings.RecentProjects[std::size_t(i)]);
    ini.setValue(kConfigurationSection, kLastProjectKey, settings.LastProject);
    ini.setValue(kConfigurationSection, kLastWavPathKey, settings.LastWavPath);
    ini.setValue(kAdvancedSection, kDosWindowsKey, number(settings.DosWindows));
    ini.setValue(kAdvancedSection, kSaveTempFilesKey, number(settings.SaveTempFiles));
    ini.setValue(kAdvancedSection, kSaveBinKey, number(settings.SaveBin));
    ini.setValue(kAdvancedSection, kSaveSourceKey, number(settings.SaveSource));
    return saveFile(ini);
}

platform::Status WriteOptionsSettings(SettingsValues& settings, const OptionsValues& values,
                                      const QString& settingsFile)
{
    // The state takes the new values before the file is opened, so after a failed load or save
    // they hold for this run while the error is returned.
    settings.ComPort = qint16(values.comPort);
    settings.ComRate = values.comRate;
    settings.KT7Path = values.kt7Path;
    settings.WavEditor = values.wavEditor;
    // Backup and Startup do not come from the dialog's values: both become 0 here and are written
    // as 0 below, whatever was loaded at start-up.
    settings.Backup = 0;
    settings.Startup = 0;
    QList<int> changedDevices;
    for (int port = 1; port <= kComPortCount; ++port) {
        const QString device = values.comDevices[std::size_t(port)].trimmed();
        // An emptied box keeps the port's present device. Only changed ports are noted for
        // writing, so an entry left empty in the file goes on following DefaultComPortDevice.
        if (!device.isEmpty() && device != settings.ComDevices[std::size_t(port)]) {
            settings.ComDevices[std::size_t(port)] = device;
            changedDevices.append(port);
        }
    }

    platform::IniFile ini(settingsFile);
    if (!ini.load())
        return platform::fail(ini.errorString());
    ini.setValue(kConfigurationSection, kComPortKey, number(settings.ComPort));
    ini.setValue(kConfigurationSection, kComRateKey, number(settings.ComRate));
    ini.setValue(kConfigurationSection, kKT7PathKey, settings.KT7Path);
    ini.setValue(kConfigurationSection, kWavEditorKey, settings.WavEditor);
    ini.setValue(kConfigurationSection, kBackupKey, number(settings.Backup));
    ini.setValue(kConfigurationSection, kStartupKey, number(settings.Startup));
    for (int port : changedDevices)
        ini.setValue(kConfigurationSection, kComDeviceKey + number(port), settings.ComDevices[std::size_t(port)]);
    return saveFile(ini);
}

QString StartupRecentCaption(int number, const QString& path)
{
    // The "&" makes the digit the menu item's access key. A long path keeps its last 40
    // characters, where the file name is; a shorter one appears whole, still after the dots.
    return u'&' + QString::number(number) + QStringLiteral(" ...") + path.right(kRecentCaptionLength);
}

// Reads the number a text begins with and ignores the rest, giving 0 when there is none. "57 600
// baud" gives 57600 and "-2.5x" gives -2.5; exponents are not read, so "1e3" gives 1.
double LeadingNumber(const QString& text)
{
    QString compact = text;
    // Blanks are dropped throughout the text, not just at its start, which joins groups of digits.
    compact.remove(u' ').remove(u'\t').remove(u'\n');
    qsizetype end = 0;
    if (end < compact.size() && (compact[end] == u'+' || compact[end] == u'-'))
        ++end;
    const qsizetype digitsFrom = end;
    // isDigit also accepts the digits of other scripts; the limit of 128 keeps the scan to 0 to 9.
    while (end < compact.size() && compact[end].isDigit() && compact[end].unicode() < 128)
        ++end;
    if (end < compact.size() && compact[end] == u'.') {
        ++end;
        while (end < compact.size() && compact[end].isDigit() && compact[end].unicode() < 128)
            ++end;
    }
    bool ok = false;
    const double value = compact.left(end).toDouble(&ok);
    // A lone sign moves the end but adds no digit, and a lone point fails the conversion; both
    // give 0.
    return ok && end > digitsFrom ? value : 0.0;
}

QString FindTextViewer(const QString& setting)
{
    const QString program = setting.trimmed();
    if (program.isEmpty())
        return QString();
    // A slash marks a path, which must exist as given. A bare name is looked up in the executable
    // search path, and the result is empty if it is not found.
    if (program.contains(u'/'))
        return FileExists(program) ? program : QString();
    return QStandardPaths::findExecutable(program);
}

// Ports count from 1 and the devices from 0: port 1 is /dev/ttyS0 and port 8 is /dev/ttyS7.
QString DefaultComPortDevice(int port) { return QStringLiteral("/dev/ttyS%1").arg(port - 1); }
