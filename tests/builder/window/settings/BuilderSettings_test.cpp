/*
 * Checks how the builder's settings are read at startup, corrected, written back at exit or from
 * the options, and where their file is looked for. The fixture gives each test its own temporary
 * folder with paths for a settings file and a registry file, neither of which exists until a test
 * writes it. Most tests write raw INI bytes, call the read or write function, then compare both
 * the values in m_state.Settings and the bytes or keys left on disk, since a correction has to
 * reach both places. The tests at the end need no fixture and cover the choice of path and the
 * small text helpers.
 */
#include "builder/window/settings/BuilderSettings.h"
#include "builder/window/settings/WebPage.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kVersion = QStringLiteral("Vexmoor Phonaset 4 v4.0.0");

// A file that can't be opened gives "<missing>", so a comparison fails with a readable text and a
// missing file is not mistaken for an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the whole file; QFile closes it on return, so the bytes are on disk before the code
// under test reads them. A failed ASSERT leaves only this helper, and the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class BuilderSettingsTest : public ::testing::Test {
protected:
    // Creates the program folder but neither INI file, so a test that writes nothing starts as on
    // a first run with no registry entries.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_places.programFolder = m_dir.filePath("program");
        QDir().mkpath(m_places.programFolder);
        m_places.settingsFile = m_dir.filePath("program/ph4.ini");
        m_places.registryFile = m_dir.filePath("registry.ini");
        m_state.VersionText = kVersion;
    }

    // A settings file of this version with the given extra [Configuration] and [Advanced] lines.
    void writeSettings(const QByteArray& configuration, const QByteArray& advanced = {})
    {
        // The section headers are joined directly to the given text, so each configuration line
        // passed in must end with \r\n, or [Advanced] would become part of the last value.
        writeAll(m_places.settingsFile, "[Vexmoor]\r\nCopyright=" + kVersion.toUtf8() + "\r\n[Configuration]\r\n"
                                            + configuration + "[Advanced]\r\n" + advanced);
    }

    // The "<absent>" default keeps a key that is not in the file apart from one stored with an
    // empty value.
    QString stored(const QString& section, const QString& key) const
    {
        return platform::IniFile::readString(m_places.settingsFile, section, key, "<absent>");
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Creates an empty file and returns its full path, for settings that are kept only while the
    // file they name exists.
    QString touch(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path(name);
    }

    QTemporaryDir m_dir;
    SettingsPlaces m_places;
    BuilderState m_state;
};

// Compares the new file byte by byte, so the order of the keys, the \r\n line ends and the empty
// values are all part of what is checked. A new default key has to be added here at its exact
// place.
TEST_F(BuilderSettingsTest, MissingFileIsWrittenWithTheDefaults)
{
    const StartupSettingsResult result = ReadStartupSettings(m_state, m_places);
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(readAll(m_places.settingsFile),
              "[Vexmoor]\r\nCopyright=" + kVersion.toUtf8()
                  + "\r\n[Configuration]\r\nComPort=1\r\nComRate=57600\r\nKT7Path=\r\nWavEditor=\r\nBackup=1\r\n"
                    "Startup=0\r\nLastProject=\r\nLastWavPath=\r\n"
                    "ComDevice1=/dev/ttyS0\r\nComDevice2=/dev/ttyS1\r\nComDevice3=/dev/ttyS2\r\n"
                    "ComDevice4=/dev/ttyS3\r\nComDevice5=/dev/ttyS4\r\nComDevice6=/dev/ttyS5\r\n"
                    "ComDevice7=/dev/ttyS6\r\nComDevice8=/dev/ttyS7\r\nTextViewer=\r\n"
                    "[Advanced]\r\nEnabled=0\r\nDosWindows=0\r\nSaveTempFiles=0\r\nSaveBin=0\r\nSaveSource=0\r\n");

    const SettingsValues& settings = m_state.Settings;
    EXPECT_EQ(settings.ComPort, 1);
    EXPECT_EQ(settings.ComRate, 57600);
    EXPECT_EQ(settings.comPortDevice(), "/dev/ttyS0");
    EXPECT_EQ(settings.Backup, 1);
    EXPECT_EQ(settings.Startup, 0);
    EXPECT_EQ(settings.LastProjectDir, QDir::homePath());  // not the program's folder
    EXPECT_TRUE(settings.KT7Path.isEmpty());
    EXPECT_TRUE(settings.ToolchainBinPath.isEmpty());
    EXPECT_TRUE(result.recentProjects.isEmpty());
}

// Covers a stamp of another version and a file with no stamp. ComRate=9600 would be valid in
// itself, so getting 57600 shows that the stamp alone decides, and the lost key Own shows that the
// file is written anew instead of being merged.
TEST_F(BuilderSettingsTest, ForeignVersionStampLosesAllSettings)
{
    for (const QByteArray& stamp : {QByteArray("Copyright=Vexmoor Phonaset 4 v3.9.0\r\n"), QByteArray()}) {
        writeAll(m_places.settingsFile, "[Vexmoor]\r\n" + stamp + "[Configuration]\r\nComRate=9600\r\nOwn=1\r\n");
        ReadStartupSettings(m_state, m_places);
        EXPECT_EQ(m_state.Settings.ComRate, 57600);
        EXPECT_EQ(stored("Vexmoor", "Copyright"), kVersion);
        EXPECT_EQ(stored("Configuration", "Own"), "<absent>");
        EXPECT_EQ(stored("Configuration", "ComRate"), "57600");
    }
}

TEST_F(BuilderSettingsTest, SerialPortIsCorrectedAndWrittenBack)
{
    // The range 1 to 8 is checked before rounding: 8.4 would round to 8 but becomes 1. Values in
    // range are rounded with halves to even, so 2.5 gives 2 and 3.5 gives 4. Only a port out of
    // range is written back as 1; "3.4" is used as 3 and keeps its text in the file.
    const struct {
        const char* text;
        int port;
        const char* storedAfter;
    } cases[] = {
        {"8", 8, "8"},     {"9", 1, "1"},     {"0", 1, "1"},     {"8.4", 1, "1"}, {"COM2", 1, "1"},
        {"3.4", 3, "3.4"}, {"2.5", 2, "2.5"}, {"3.5", 4, "3.5"}, {" 4 ", 4, "4"}, {"", 1, "1"},
    };
    for (const auto& row : cases) {
        writeSettings(QByteArray("ComPort=") + row.text + "\r\nComRate=57600\r\n");
        ReadStartupSettings(m_state, m_places);
        EXPECT_EQ(m_state.Settings.ComPort, row.port) << row.text;
        EXPECT_EQ(stored("Configuration", "ComPort"), row.storedAfter) << row.text;
    }
}

TEST_F(BuilderSettingsTest, SerialRateIsCorrectedAndWrittenBack)
{
    // The rate is matched as text, not as a number: "57600.0" equals a valid rate in value but is
    // still rewritten as "57600". 19200 is a number like the others yet not among the accepted
    // rates, so it also falls back to 57600.
    const struct {
        const char* text;
        int rate;
        const char* storedAfter;
    } cases[] = {
        {"115200", 115200, "115200"},
        {"9600", 9600, "9600"},
        {"38400", 38400, "38400"},
        // Quotes keep the blank, which the profile functions would otherwise trim.
        {"\"115200 \"", 57600, "57600"},
        {"19200", 57600, "57600"},
        {"57600.0", 57600, "57600"},
    };
    for (const auto& row : cases) {
        writeSettings(QByteArray("ComPort=1\r\nComRate=") + row.text + "\r\n");
        ReadStartupSettings(m_state, m_places);
        EXPECT_EQ(m_state.Settings.ComRate, row.rate) << row.text;
        EXPECT_EQ(stored("Configuration", "ComRate"), row.storedAfter) << row.text;
    }
}

// With nothing to correct, reading must not write at all, which the byte comparison with the
// earlier contents proves. The file mixes keys that are present, absent and pointing to a missing
// project, to show that none of these counts as a correction.
TEST_F(BuilderSettingsTest, GoodFileIsReadAndLeftUntouched)
{
    const QString editor = touch("editor");
    const QString recent1 = touch("one.vtp");
    const QString recent3 = path("gone.vtp");  // does not exist
    // The name is 54 characters long, 50 times x and ".vtp", so that the caption has to cut it:
    // the last 40 characters are 36 times x and ".vtp".
    const QString longName = m_dir.filePath(QString(50, u'x') + ".vtp");
    touch(QFileInfo(longName).fileName());
    writeSettings("ComPort=3\r\nComRate=9600\r\nKT7Path=/opt/trellic\r\nWavEditor=" + editor.toUtf8()
                      + "\r\nBackup=1\r\nStartup=0\r\nLastProject=/projects/demo/demo.vtp\r\nLastWavPath=/waves\r\n"
                        "RecentFile1="
                      + recent1.toUtf8() + "\r\nRecentFile3=" + recent3.toUtf8()
                      + "\r\nRecentFile5=" + longName.toUtf8() + "\r\nComDevice3=/dev/ttyUSB0\r\n",
                  "Enabled=1\r\nDosWindows=-1\r\nSaveTempFiles=1\r\nSaveBin=0\r\nSaveSource=-1\r\n");
    const QByteArray before = readAll(m_places.settingsFile);

    const StartupSettingsResult result = ReadStartupSettings(m_state, m_places);

    EXPECT_EQ(readAll(m_places.settingsFile), before);
    const SettingsValues& settings = m_state.Settings;
    EXPECT_EQ(settings.ComPort, 3);
    EXPECT_EQ(settings.comPortDevice(), "/dev/ttyUSB0");
    // Devices are indexed by port number from 1. Only ComDevice3 is in the file, so port 1 still
    // has its default, and the absent key is not added.
    EXPECT_EQ(settings.ComDevices[1], "/dev/ttyS0");
    EXPECT_EQ(settings.ComRate, 9600);
    EXPECT_EQ(settings.KT7Path, "/opt/trellic");
    EXPECT_EQ(settings.WavEditor, editor);
    EXPECT_EQ(settings.LastProject, "/projects/demo/demo.vtp");
    // The folder is cut from the text of LastProject; neither the project nor its folder exists
    // here.
    EXPECT_EQ(settings.LastProjectDir, "/projects/demo");
    EXPECT_EQ(settings.LastWavPath, "/waves");
    EXPECT_EQ(settings.RecentProjects[1], recent1);
    EXPECT_EQ(settings.RecentProjects[2], "");
    EXPECT_EQ(settings.RecentProjects[3], recent3);  // a missing file stays in the list
    EXPECT_EQ(settings.AdvancedEnabled, 1);
    // Flags keep the number found in the file: -1 and 1 are both seen here and neither is turned
    // into the other.
    EXPECT_EQ(settings.DosWindows, -1);
    EXPECT_EQ(settings.SaveTempFiles, 1);
    EXPECT_EQ(settings.SaveBin, 0);
    EXPECT_EQ(settings.SaveSource, -1);

    // The menu entries leave out the empty slot 2 and the missing file in slot 3, but keep their
    // slot numbers. The second entry is therefore number 5, not 2.
    ASSERT_EQ(result.recentProjects.size(), 2);
    EXPECT_EQ(result.recentProjects[0].number, 1);
    EXPECT_EQ(result.recentProjects[0].caption, "&1 ..." + recent1.right(40));
    EXPECT_EQ(result.recentProjects[1].number, 5);
    EXPECT_EQ(result.recentProjects[1].caption, "&5 ..." + QString(36, u'x') + ".vtp");
}

// A wave editor that does not exist is cleared in memory and in the file, unlike a missing text
// viewer, whose setting stays in the file.
TEST_F(BuilderSettingsTest, MissingWaveEditorIsEmptiedAndWrittenBack)
{
    writeSettings("ComPort=1\r\nComRate=57600\r\nWavEditor=/no/such/editor\r\n");
    ReadStartupSettings(m_state, m_places);
    EXPECT_EQ(m_state.Settings.WavEditor, "");
    EXPECT_EQ(stored("Configuration", "WavEditor"), "");
}

// The viewer may be a path or a program name, and blanks around the name don't matter. When it
// can't be found the earlier path stays in use, and in no case is the file changed, so a viewer
// installed later is found again.
TEST_F(BuilderSettingsTest, ANamedTextViewerReplacesTheDefaultWhileItExists)
{
    const QString viewer = touch("viewer");
    // The place of sh differs between systems, so the expected path comes from the same kind of
    // search instead of a fixed text.
    const QString shell = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(shell.isEmpty());
    const struct {
        QString setting;
        QString viewer;
    } cases[] = {
        {"", "/usr/bin/xdg-open"},  // not named: the default stays
        {viewer, viewer},           // a path to an existing program
        {" sh ", shell},            // a program on the search path
        {"/no/such/viewer", "/usr/bin/xdg-open"},
        {"no-such-viewer-program", "/usr/bin/xdg-open"},
    };
    for (const auto& row : cases) {
        writeSettings("ComPort=1\r\nComRate=57600\r\nWavEditor=\r\nTextViewer=" + row.setting.toUtf8() + "\r\n");
        const QByteArray before = readAll(m_places.settingsFile);
        // Set again for each row, because a row that finds its viewer replaces the path and would
        // otherwise pass its result on to the next.
        m_state.Settings.TextViewerPath = "/usr/bin/xdg-open";
        ReadStartupSettings(m_state, m_places);
        EXPECT_EQ(m_state.Settings.TextViewerPath, row.viewer) << row.setting.toStdString();
        EXPECT_EQ(readAll(m_places.settingsFile), before) << row.setting.toStdString();
    }
}

// The toolchain path is the registry folder without its trailing slash plus "/mccse/bin". The
// library folder is taken from the registry only while KT7Path is empty, and is then also stored
// in the settings file, so the next start finds it there.
TEST_F(BuilderSettingsTest, RegistryGivesToolchainAndAnEmptyLibraryFolder)
{
    writeAll(m_places.registryFile,
             "[HKEY_LOCAL_MACHINE\\Software\\Phyton\\Phyton Project-SE\\3.10]\r\nFolder=/opt/phyton/\r\n"
             "[HKEY_LOCAL_MACHINE\\Software\\Vexmoor\\TL]\r\nFolder=/opt/trellic\r\n");
    writeSettings("ComPort=1\r\nComRate=57600\r\nKT7Path=\r\n");
    ReadStartupSettings(m_state, m_places);
    EXPECT_EQ(m_state.Settings.ToolchainBinPath, "/opt/phyton/mccse/bin");
    EXPECT_EQ(m_state.Settings.KT7Path, "/opt/trellic");
    EXPECT_EQ(stored("Configuration", "KT7Path"), "/opt/trellic");

    // A folder the user set is kept, whatever the registry says.
    writeSettings("ComPort=1\r\nComRate=57600\r\nKT7Path=/home/me/trellic\r\n");
    ReadStartupSettings(m_state, m_places);
    EXPECT_EQ(m_state.Settings.KT7Path, "/home/me/trellic");
    EXPECT_EQ(stored("Configuration", "KT7Path"), "/home/me/trellic");
}

// Keys already in a section get their new value where they stand, and missing ones are appended at
// the end of that section. So RecentFile2 stays second, while RecentFile1, 3, 4 and 5 follow
// LastProject. Enabled is kept, and ComPort stays 2 although memory holds 5.
TEST_F(BuilderSettingsTest, ExitKeysAreWrittenInPlaceKeepingTheRest)
{
    writeSettings("ComPort=2\r\nRecentFile2=/old.vtp\r\nLastProject=/old.vtp\r\n", "DosWindows=0\r\nEnabled=1\r\n");
    SettingsValues& settings = m_state.Settings;
    // Slots count from 1, so index 0 is only a filler and must not reach the file. Empty slots are
    // written as empty values, which clears old entries.
    settings.RecentProjects = {QString(), "/a.vtp", "/b.vtp", "", "", "/e.vtp"};
    settings.LastProject = "/a.vtp";
    settings.LastWavPath = "/waves";
    settings.DosWindows = kFlagTrue;
    settings.SaveTempFiles = 1;
    settings.SaveBin = 0;
    settings.SaveSource = kFlagTrue;
    settings.ComPort = 5;  // not an exit key

    ASSERT_TRUE(WriteExitSettings(m_state, m_places.settingsFile).ok());
    EXPECT_EQ(readAll(m_places.settingsFile),
              "[Vexmoor]\r\nCopyright=" + kVersion.toUtf8()
                  + "\r\n[Configuration]\r\nComPort=2\r\nRecentFile2=/b.vtp\r\nLastProject=/a.vtp\r\n"
                    "RecentFile1=/a.vtp\r\nRecentFile3=\r\nRecentFile4=\r\nRecentFile5=/e.vtp\r\nLastWavPath=/waves\r\n"
                    "[Advanced]\r\nDosWindows=-1\r\nEnabled=1\r\nSaveTempFiles=1\r\nSaveBin=0\r\nSaveSource=-1\r\n");
}

// The options also update the settings in memory, so no new read is needed. Backup and Startup
// start as 1 and 7 here, so that the zeros can only come from the write.
TEST_F(BuilderSettingsTest, OptionsWriteTheirKeysAndClearBackupAndStartup)
{
    writeSettings("ComPort=1\r\nComRate=57600\r\nKT7Path=\r\nWavEditor=\r\nBackup=1\r\nStartup=7\r\n");
    SettingsValues& settings = m_state.Settings;
    settings.Backup = 1;
    settings.Startup = 7;
    ASSERT_TRUE(WriteOptionsSettings(settings, OptionsValues{"/usr/bin/audacity", "/opt/tl", 4, 115200, {}},
                                     m_places.settingsFile)
                    .ok());
    EXPECT_EQ(stored("Configuration", "ComPort"), "4");
    EXPECT_EQ(stored("Configuration", "ComRate"), "115200");
    EXPECT_EQ(stored("Configuration", "KT7Path"), "/opt/tl");
    EXPECT_EQ(stored("Configuration", "WavEditor"), "/usr/bin/audacity");
    EXPECT_EQ(stored("Configuration", "Backup"), "0");
    EXPECT_EQ(stored("Configuration", "Startup"), "0");
    EXPECT_EQ(settings.ComPort, 4);
    EXPECT_EQ(settings.ComRate, 115200);
    EXPECT_EQ(settings.KT7Path, "/opt/tl");
    EXPECT_EQ(settings.Backup, 0);
    EXPECT_EQ(settings.Startup, 0);
}

TEST_F(BuilderSettingsTest, UnwritableFileIsReportedAndDefaultsStayInMemory)
{
    // A regular file stands where the parent folder should be, so creating the settings file fails
    // for any user, even one whom file permissions would not stop.
    m_places.settingsFile = path("not-a-folder/ph4.ini");
    writeAll(path("not-a-folder"), "a file where the folder should be");
    const StartupSettingsResult result = ReadStartupSettings(m_state, m_places);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(m_state.Settings.ComPort, 1);
    EXPECT_EQ(m_state.Settings.ComRate, 57600);
    EXPECT_FALSE(WriteExitSettings(m_state, m_places.settingsFile).ok());
}

// The order of choice is the environment variable, then the program's folder if it exists, then
// the phonaset4 folder below the user's configuration folder.
TEST(SettingsPlacesTest, FileBesideTheProgramElseInTheUserFolder)
{
    QTemporaryDir dir;
    // A value inherited from the environment would win over both folders and spoil the next two
    // checks. It is removed again at the end, so that later tests in this process don't see it.
    qunsetenv(kSettingsFileVariable);
    EXPECT_EQ(SettingsPlaces::choose(dir.path(), "/home/u/.config").settingsFile, dir.filePath("ph4.ini"));
    EXPECT_EQ(SettingsPlaces::choose(dir.filePath("missing"), "/home/u/.config").settingsFile,
              "/home/u/.config/phonaset4/ph4.ini");
    qputenv(kSettingsFileVariable, "/tmp/test-ph4.ini");
    EXPECT_EQ(SettingsPlaces::choose(dir.path(), "/home/u/.config").settingsFile, "/tmp/test-ph4.ini");
    qunsetenv(kSettingsFileVariable);
}

TEST(SettingsHelpersTest, LeadingNumberAndCaptions)
{
    // Reading stops at the first character that can't continue the number, and blanks are skipped
    // even between digits, so " 1 2" is 12. Text without a leading number gives 0 instead of an
    // error.
    const struct {
        const char* text;
        double value;
    } numbers[] = {{"8", 8}, {"3.4x", 3.4}, {"COM2", 0}, {"", 0}, {" 1 2", 12}, {"-3", -3}, {".5", 0.5}, {"-", 0}};
    for (const auto& row : numbers)
        EXPECT_DOUBLE_EQ(LeadingNumber(row.text), row.value) << row.text;
    // The dots are put in front even when the path is short enough to be shown whole.
    EXPECT_EQ(StartupRecentCaption(2, "/p/x.vtp"), "&2 .../p/x.vtp");
    EXPECT_EQ(DefaultComPortDevice(8), "/dev/ttyS7");
}

// An existing scheme is recognised in any mix of upper and lower case, and the address then stays
// as it was typed.
TEST(SettingsHelpersTest, WebAddressGetsASchemeUnlessItHasOne)
{
    EXPECT_EQ(WebPageAddress("www.example.com"), "http://www.example.com");
    EXPECT_EQ(WebPageAddress("HTTPS://www.example.com"), "HTTPS://www.example.com");
    EXPECT_EQ(WebPageAddress("Http://www.example.com"), "Http://www.example.com");
}

}  // namespace
