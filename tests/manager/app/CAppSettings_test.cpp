/*
 * Runs the application's settings object against real files in a temporary program folder. A
 * typical test puts port, translation or settings files there, builds the object on the program
 * path, lists the languages before applying the stored one, and enumerates the ports before
 * loading the chosen one. Results are read both from the object and straight from the settings
 * file, because the two may rightly differ. Translated texts are state of the whole application,
 * so they are looked up through QCoreApplication and not through the object. Device values come
 * from Config.ini in the data folder, and the last test reads the one that the build puts beside
 * the program.
 */
#include "manager/app/AppFixture.h"
#include "manager/app/AppModuleSettings.h"
#include "manager/link/CTarvoProxy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

namespace {

using SettingsTest = AppFolderTest;

TEST_F(SettingsTest, PathsFollowTheProgramFile)
{
    CAppSettings settings(programPath());
    EXPECT_EQ(settings.GetAppFolder(), m_dir.path());
    EXPECT_EQ(settings.SettingsFilePath(), settingsPath());
    EXPECT_EQ(settings.DeviceFilePath(), m_dir.path() + "/data/Config.ini");

    // Only the file name loses its extension, never a folder name with a dot in it.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("v1.2"));
    // Cutting at the last dot of the whole path would find the one in "v1.2" and give "v1.ini".
    // The dot counts only within the file name.
    EXPECT_EQ(CAppSettings(path("v1.2/parlex-gui")).SettingsFilePath(), path("v1.2/parlex-gui.ini"));
    EXPECT_EQ(CAppSettings(path("Parlex-GUI.exe")).SettingsFilePath(), path("Parlex-GUI.ini"));

    // The variable must be set before the object is built. Its path then takes the place of the
    // one derived from the program file.
    ScopedEnv named(kSettingsFileVariable, path("elsewhere.ini").toUtf8());
    EXPECT_EQ(CAppSettings(programPath()).SettingsFilePath(), path("elsewhere.ini"));
}

TEST_F(SettingsTest, WithoutASettingsFileTheProgramStartsInEnglishOnTheFirstPort)
{
    // Added in the reverse of the expected order, so the check on the order below cannot pass just
    // because the list keeps the order of the variable.
    addPort("ttyV10");
    addPort("ttyV2");
    CAppSettings settings(programPath());
    settings.LoadUILanguages();
    settings.ApplyUILanguageSetting();
    EXPECT_TRUE(settings.EnumPorts());
    settings.LoadComPort();

    // With no translation file in the folder, the one entry is the program itself, whose built-in
    // texts are English.
    ASSERT_EQ(settings.Languages().size(), 1);
    EXPECT_EQ(settings.Languages()[0].langId, 1033);
    EXPECT_EQ(settings.Languages()[0].name, "English");
    EXPECT_EQ(settings.Languages()[0].resourceFile, programPath());
    EXPECT_EQ(settings.GetUILanguageIndex(), 0);
    EXPECT_EQ(translated("&File"), "&File");

    const QStringList& ports = settings.Ports();
    ASSERT_TRUE(ports.contains(path("ttyV2")));
    // The number in the name counts: 2 comes before 10. Compared as plain text, "ttyV10" would
    // come first, since '1' sorts before '2'.
    EXPECT_LT(ports.indexOf(path("ttyV2")), ports.indexOf(path("ttyV10")));
    // Compared with the list's own first entry, so the check holds whatever other ports the list
    // has.
    EXPECT_EQ(settings.GetComPort(), ports.first());
    EXPECT_FALSE(QFile::exists(settingsPath()));  // reading never writes

    // The first choice makes the file.
    ASSERT_TRUE(settings.SetComPort(path("ttyV10")));
    EXPECT_EQ(settings.GetComPort(), path("ttyV10"));
    EXPECT_EQ(setting(kComPortKey), path("ttyV10"));
}

TEST_F(SettingsTest, TheChosenPortIsKeptOnlyWhileItIsListed)
{
    addPort("ttyV1");
    addPort("ttyV2");
    CAppSettings settings(programPath());
    // LoadComPort checks the stored name against the list made here, so the ports must be
    // enumerated first.
    settings.EnumPorts();

    writeSetting(kComPortKey, path("ttyV2"));
    settings.LoadComPort();
    EXPECT_EQ(settings.GetComPort(), path("ttyV2"));

    // A port that went away: the first listed one in memory, the file keeps the choice.
    writeSetting(kComPortKey, "ttyUSB9");
    // The same object reads the file again on each load, so it sees a value that was written
    // behind its back.
    settings.LoadComPort();
    EXPECT_EQ(settings.GetComPort(), settings.Ports().first());
    EXPECT_EQ(setting(kComPortKey), "ttyUSB9");
}

TEST_F(SettingsTest, WithNoPortListedTheStoredNameStays)
{
    CAppSettings settings(programPath());  // ports not enumerated: the list is empty
    settings.LoadComPort();
    // With nothing stored and no port to fall back on, the name is "*".
    EXPECT_EQ(settings.GetComPort(), "*");
    writeSetting(kComPortKey, "ttyUSB9");
    settings.LoadComPort();
    // An empty list cannot confirm or refuse a name, so the stored one is taken as it stands. With
    // ports listed, the same unknown name gives way to the first of them.
    EXPECT_EQ(settings.GetComPort(), "ttyUSB9");
}

TEST_F(SettingsTest, ExtraPortsComeFromTheSettingToo)
{
    write(path("ttyV7"), {});
    // A colon separates the paths. The second one is never created, and a path that does not exist
    // is not listed.
    writeSetting(kExtraPortsKey, path("ttyV7") + ":" + path("missing"));
    CAppSettings settings(programPath());
    settings.EnumPorts();
    EXPECT_TRUE(settings.Ports().contains(path("ttyV7")));
    EXPECT_FALSE(settings.Ports().contains(path("missing")));
}

TEST(LanguageNames, ComeFromTheLanguageId)
{
    // An id holds the language in its low ten bits and the sub-language above them: 2057 is 2 *
    // 1024 + 9, and 1033 is 1024 + 9, so both are English. The low part is not enough for 1050,
    // 2074 and 5146, which share 26 and still have three names. A bare 9 or 16 has no sub-language
    // and gives no name.
    struct Row {
        int langId;
        const char* name;
    };
    const Row rows[] = {
        {1033, "English"},
        {2057, "English"},
        {1040, "Italian"},
        {2064, "Italian"},
        {1031, "German"},
        {1041, "Japanese"},
        {1034, "Spanish"},
        {1036, "French"},
        // Languages past the common European ones, and ids whose sub-language names another language.
        {1097, "Tamil"},
        {1102, "Marathi"},
        {1104, "Mongolian"},
        {1050, "Croatian"},
        {2074, "Serbian"},
        {5146, "Bosnian"},
        {1044, "Norwegian Bokmal"},
        {2068, "Norwegian Nynorsk"},
        {0, ""},
        {9, ""},
        {16, ""},
        {1024, ""},
        {0xFFFF, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CAppSettings::LanguageName(uint16_t(row.langId)), QString::fromLatin1(row.name)) << row.langId;
}

TEST_F(SettingsTest, TranslationFilesAreListedByTheLanguageTheirNameGives)
{
    // Italian is added before German but expected after it, so the order of the list is not the
    // order in which the files were made.
    ASSERT_TRUE(addTranslation("parlex-gui-1040.qm"));
    ASSERT_TRUE(addTranslation("parlex-gui-1031x.qm"));  // the digits at the start count
    ASSERT_TRUE(addTranslation("parlex-gui-it.qm"));     // no digits
    ASSERT_TRUE(addTranslation("parlex-gui-9.qm"));      // digits that name no language
    ASSERT_TRUE(addTranslation("parlex-gui-99999.qm"));  // kept in 16 bits: 34463 names none
    ASSERT_TRUE(addTranslation("other-1036.qm"));        // another program's
    ASSERT_TRUE(write(path("parlex-gui-1036.txt"), "x"));

    CAppSettings settings(programPath());
    settings.LoadUILanguages();
    const QList<CLanguageEntry>& languages = settings.Languages();
    // The program's own English comes first, then the two usable files. The other five files made
    // above are left out.
    ASSERT_EQ(languages.size(), 3);
    EXPECT_EQ(languages[1].langId, 1031);
    EXPECT_EQ(languages[1].name, "German");
    EXPECT_EQ(languages[1].resourceFile, path("parlex-gui-1031x.qm"));
    EXPECT_EQ(languages[2].langId, 1040);
    EXPECT_EQ(languages[2].name, "Italian");
    // Loading only lists the languages. None is in use until the stored one is applied or one is
    // chosen.
    EXPECT_EQ(settings.GetUILanguageIndex(), -1);

    // No file is made at these paths: the id is taken from the name alone.
    EXPECT_EQ(CAppSettings::LangIdFromFileName("/x/parlex-gui-1040.qm"), 1040);
    EXPECT_EQ(CAppSettings::LangIdFromFileName("/x/parlex-gui-it.qm"), -1);
}

TEST_F(SettingsTest, ASecondEnglishFileSuppliesTheTextsOfLanguageId1033)
{
    ASSERT_TRUE(addTranslation("parlex-gui-1033.qm"));
    CAppSettings settings(programPath());
    settings.LoadUILanguages();
    ASSERT_EQ(settings.Languages().size(), 2);
    settings.ApplyUILanguageSetting();  // LangID absent: 1033
    // Entries 0 and 1 both have the id 1033. The file at 1 wins over the program's own texts at 0.
    EXPECT_EQ(settings.GetUILanguageIndex(), 1);
    EXPECT_EQ(translated("&File"), "&Datei");  // the test translation's text
}

TEST_F(SettingsTest, AStoredLanguageWithoutItsFileLeavesTheProgramsOwnTexts)
{
    writeSetting(kLangIdKey, "1036");
    CAppSettings settings(programPath());
    settings.LoadUILanguages();
    settings.ApplyUILanguageSetting();
    // The index is -1 and not 0: the texts shown are the program's own, yet its English entry does
    // not count as chosen.
    EXPECT_EQ(settings.GetUILanguageIndex(), -1);
    EXPECT_EQ(translated("&File"), "&File");
}

TEST_F(SettingsTest, ChoosingALanguageSwitchesTheTextsAndStoresIt)
{
    ASSERT_TRUE(addTranslation("parlex-gui-1031.qm"));
    ASSERT_TRUE(write(path("parlex-gui-1040.qm"), "not a translation file"));
    CAppSettings settings(programPath());
    settings.LoadUILanguages();
    settings.ApplyUILanguageSetting();
    // The broken file is listed too, because listing goes by the name and the content matters only
    // when the language is chosen.
    ASSERT_EQ(settings.Languages().size(), 3);

    EXPECT_TRUE(settings.SetUILanguage(1));
    EXPECT_EQ(settings.GetUILanguageIndex(), 1);
    EXPECT_EQ(setting(kLangIdKey), "1031");
    EXPECT_EQ(translated("&File"), "&Datei");

    // A file that does not load: the language in use and the stored id stay.
    EXPECT_FALSE(settings.SetUILanguage(2));
    EXPECT_EQ(settings.GetUILanguageIndex(), 1);
    EXPECT_EQ(setting(kLangIdKey), "1031");
    EXPECT_EQ(translated("&File"), "&Datei");

    EXPECT_TRUE(settings.SetUILanguage(0));
    // Going back to the program's own texts stores 1033 and does not remove the key.
    EXPECT_EQ(setting(kLangIdKey), "1033");
    EXPECT_EQ(translated("&File"), "&File");

    // The stored id is applied at the next start.
    settings.SetUILanguage(1);
    // This object knows nothing of the earlier choice, so it can learn it only from the settings
    // file.
    CAppSettings next(programPath());
    next.LoadUILanguages();
    next.ApplyUILanguageSetting();
    EXPECT_EQ(next.GetUILanguageIndex(), 1);
}

TEST_F(SettingsTest, QtsOwnButtonsAndFileDialogsSwitchWithTheChosenLanguage)
{
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        GTEST_SKIP() << "Qt's translations are not installed (Debian package qt6-translations-l10n)";
    // The text belongs to one of Qt's own contexts, so it shows whether Qt's translation is
    // switched, apart from the program's. Each call looks it up anew.
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes").toStdString(); };
    ASSERT_TRUE(addTranslation("parlex-gui-1031.qm"));
    ASSERT_TRUE(addTranslation("parlex-gui-1036.qm"));  // our German texts, under the French language id
    {
        CAppSettings settings(programPath());
        settings.LoadUILanguages();
        ASSERT_EQ(settings.Languages().size(), 3);
        writeSetting(kLangIdKey, "1031");
        settings.ApplyUILanguageSetting();
        EXPECT_EQ(yes(), "&Ja");
        EXPECT_TRUE(settings.SetUILanguage(2));
        // The program's file for this entry holds German texts, so a French button shows that Qt's
        // translation is picked by the language id.
        EXPECT_EQ(yes(), "&Oui");
        EXPECT_TRUE(settings.SetUILanguage(0));
        EXPECT_EQ(yes(), "&Yes");
        EXPECT_TRUE(settings.SetUILanguage(1));
        EXPECT_EQ(yes(), "&Ja");
    }
    // The settings object is gone here and its translations with it. Otherwise they would reach
    // into later tests of the same process.
    EXPECT_EQ(yes(), "&Yes");
}

TEST_F(SettingsTest, ModuleLanguageIsANumberWithDefaultZero)
{
    CAppSettings settings(programPath());
    EXPECT_EQ(settings.ReadLangVR(), 0);
    ASSERT_TRUE(settings.WriteLangVR(3));
    EXPECT_EQ(setting(kLangVrKey), "3");
    EXPECT_EQ(settings.ReadLangVR(), 3);
    writeSetting(kLangVrKey, " 5 trailing");
    // Leading blanks are skipped and reading stops at the first character that is no digit. A
    // value without digits, as below, gives 0, just as an absent key does.
    EXPECT_EQ(settings.ReadLangVR(), 5);
    writeSetting(kLangVrKey, "none");
    EXPECT_EQ(settings.ReadLangVR(), 0);
}

// The direct link keeps the module's language through the settings' adapter, in the settings file, where
// the next start finds it.
TEST_F(SettingsTest, TheDirectLinkKeepsTheModulesLanguageInTheSettingsFile)
{
    CAppSettings settings(programPath());
    AppModuleSettings moduleSettings(settings);
    CTarvoProxy proxy(moduleSettings);
    ASSERT_TRUE(proxy.SaveLanguage(0x103));  // low eight bits kept
    // 0x103 is 259; without the 256 above the low eight bits, 3 is left and stored as decimal
    // text.
    EXPECT_EQ(setting(kLangVrKey), "3");
    EXPECT_EQ(CAppSettings(programPath()).ReadLangVR(), 3);
}

TEST_F(SettingsTest, DeviceValuesComeFromTheDataFolder)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("data"));
    ASSERT_TRUE(write(path("data/Config.ini"),
                      "[BASIC Stamp 2]\r\nBridge=relay.tok\r\nTemplate=t.bs2|bs2|Stamp (*.bs2)^*.bs2^|'#%c%c\r\n"));
    CAppSettings settings(programPath());
    // Section names match without regard to case.
    EXPECT_EQ(settings.ReadDeviceBridge("basic stamp 2"), "relay.tok");
    // The value comes back whole, with its bars, carets and %c. Splitting it is left to the code
    // that uses it.
    EXPECT_EQ(settings.ReadDeviceTemplate("BASIC Stamp 2"), "t.bs2|bs2|Stamp (*.bs2)^*.bs2^|'#%c%c");
    EXPECT_EQ(settings.ReadDeviceBridge("KBC1000"), "");
}

TEST(ShippedDeviceFile, NamesEveryBridgeDeviceWithARelayProgramAndATemplate)
{
    const QString file = QStringLiteral(PHON_MANAGER_DIR "/data/Config.ini");
    ASSERT_TRUE(QFile::exists(file)) << "the build copies data/Config.ini beside the program";
    const char* devices[] = {"KBC1000",        "BASIC Stamp 2",   "BASIC Stamp 2e", "BASIC Stamp 2sx",
                             "BASIC Stamp 2p", "BASIC Stamp 2pe", "BASIC Stamp 2px"};
    platform::IniFile ini(file);
    ASSERT_TRUE(ini.load());
    // Together with the checks for each name below, the equal count rules out a section for a
    // device not in the list.
    EXPECT_EQ(ini.sections().size(), int(std::size(devices)));
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        EXPECT_FALSE(ini.value(device, kBridgeKey).isEmpty());
        const QStringList fields = ini.value(device, kTemplateKey).split('|');
        // The fields are the template file, the suffix, the dialog filter and the directive
        // pattern, in this order.
        ASSERT_EQ(fields.size(), 4);
        EXPECT_FALSE(fields[0].isEmpty());
        EXPECT_EQ(fields[2].count('^'), 2);  // one filter: description and pattern
        EXPECT_EQ(fields[3].count("%c"), 2);
    }
}

}  // namespace
