/*
 * Keeps the program's settings in an INI file, reads device entries from a second one and switches
 * the user-interface language. Each read of a setting loads the file afresh through loadSettings,
 * and each write goes straight to it; the chosen port is also held in memory, where it may differ
 * from the stored one. The language list starts with the built-in English, and LoadUILanguages
 * must add the others before ApplyUILanguageSetting or SetUILanguage can find them. EnumPorts
 * likewise has to run before LoadComPort, which checks the stored port against the list.
 */
#include "CAppSettings.h"

#include "platform/IniFile.h"
#include "platform/PortList.h"
#include "platform/QtTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>

namespace {

constexpr char kTranslationSuffix[] = ".qm";
constexpr char kDataFolder[] = "data";
constexpr char kDeviceFileName[] = "Config.ini";
// Where the settings go when the program's folder cannot be written.
constexpr char kConfigFolderName[] = "Parlex-GUI";

// Primary Windows language ids and the language each stands for.
struct PrimaryLanguage {
    // The low ten bits of a language id, without the sub-language: 0x07 for 0x0407.
    uint16_t primary;
    QLocale::Language language;
};

// An id without a row here, such as 0x66, makes LanguageOf answer AnyLanguage, and LoadUILanguages
// then leaves its file out.
constexpr PrimaryLanguage kPrimaryLanguages[] = {
    {0x01, QLocale::Arabic},
    {0x02, QLocale::Bulgarian},
    {0x03, QLocale::Catalan},
    {0x04, QLocale::Chinese},
    {0x05, QLocale::Czech},
    {0x06, QLocale::Danish},
    {0x07, QLocale::German},
    {0x08, QLocale::Greek},
    {0x09, QLocale::English},
    {0x0A, QLocale::Spanish},
    {0x0B, QLocale::Finnish},
    {0x0C, QLocale::French},
    {0x0D, QLocale::Hebrew},
    {0x0E, QLocale::Hungarian},
    {0x0F, QLocale::Icelandic},
    {0x10, QLocale::Italian},
    {0x11, QLocale::Japanese},
    {0x12, QLocale::Korean},
    {0x13, QLocale::Dutch},
    {0x14, QLocale::NorwegianBokmal},
    {0x15, QLocale::Polish},
    {0x16, QLocale::Portuguese},
    {0x17, QLocale::Romansh},
    {0x18, QLocale::Romanian},
    {0x19, QLocale::Russian},
    {0x1A, QLocale::Croatian},
    {0x1B, QLocale::Slovak},
    {0x1C, QLocale::Albanian},
    {0x1D, QLocale::Swedish},
    {0x1E, QLocale::Thai},
    {0x1F, QLocale::Turkish},
    {0x20, QLocale::Urdu},
    {0x21, QLocale::Indonesian},
    {0x22, QLocale::Ukrainian},
    {0x23, QLocale::Belarusian},
    {0x24, QLocale::Slovenian},
    {0x25, QLocale::Estonian},
    {0x26, QLocale::Latvian},
    {0x27, QLocale::Lithuanian},
    {0x28, QLocale::Tajik},
    {0x29, QLocale::Persian},
    {0x2A, QLocale::Vietnamese},
    {0x2B, QLocale::Armenian},
    {0x2C, QLocale::Azerbaijani},
    {0x2D, QLocale::Basque},
    {0x2E, QLocale::UpperSorbian},
    {0x2F, QLocale::Macedonian},
    {0x30, QLocale::SouthernSotho},
    {0x31, QLocale::Tsonga},
    {0x32, QLocale::Tswana},
    {0x33, QLocale::Venda},
    {0x34, QLocale::Xhosa},
    {0x35, QLocale::Zulu},
    {0x36, QLocale::Afrikaans},
    {0x37, QLocale::Georgian},
    {0x38, QLocale::Faroese},
    {0x39, QLocale::Hindi},
    {0x3A, QLocale::Maltese},
    {0x3B, QLocale::NorthernSami},
    {0x3C, QLocale::Irish},
    {0x3D, QLocale::Yiddish},
    {0x3E, QLocale::Malay},
    {0x3F, QLocale::Kazakh},
    {0x40, QLocale::Kyrgyz},
    {0x41, QLocale::Swahili},
    {0x42, QLocale::Turkmen},
    {0x43, QLocale::Uzbek},
    {0x44, QLocale::Tatar},
    {0x45, QLocale::Bangla},
    {0x46, QLocale::Punjabi},
    {0x47, QLocale::Gujarati},
    {0x48, QLocale::Odia},
    {0x49, QLocale::Tamil},
    {0x4A, QLocale::Telugu},
    {0x4B, QLocale::Kannada},
    {0x4C, QLocale::Malayalam},
    {0x4D, QLocale::Assamese},
    {0x4E, QLocale::Marathi},
    {0x4F, QLocale::Sanskrit},
    {0x50, QLocale::Mongolian},
    {0x51, QLocale::Tibetan},
    {0x52, QLocale::Welsh},
    {0x53, QLocale::Khmer},
    {0x54, QLocale::Lao},
    {0x55, QLocale::Burmese},
    {0x56, QLocale::Galician},
    {0x57, QLocale::Konkani},
    {0x58, QLocale::Manipuri},
    {0x59, QLocale::Sindhi},
    {0x5A, QLocale::Syriac},
    {0x5B, QLocale::Sinhala},
    {0x5C, QLocale::Cherokee},
    {0x5D, QLocale::Inuktitut},
    {0x5E, QLocale::Amharic},
    {0x5F, QLocale::CentralMoroccoTamazight},
    {0x60, QLocale::Kashmiri},
    {0x61, QLocale::Nepali},
    {0x62, QLocale::WesternFrisian},
    {0x63, QLocale::Pashto},
    {0x64, QLocale::Filipino},
    {0x65, QLocale::Divehi},
    {0x67, QLocale::Fulah},
    {0x68, QLocale::Hausa},
    {0x6A, QLocale::Yoruba},
    {0x6B, QLocale::Quechua},
    {0x6C, QLocale::NorthernSotho},
    {0x6D, QLocale::Bashkir},
    {0x6E, QLocale::Luxembourgish},
    {0x6F, QLocale::Kalaallisut},
    {0x70, QLocale::Igbo},
    {0x71, QLocale::Kanuri},
    {0x72, QLocale::Oromo},
    {0x73, QLocale::Tigrinya},
    {0x74, QLocale::Guarani},
    {0x75, QLocale::Hawaiian},
    {0x76, QLocale::Latin},
    {0x77, QLocale::Somali},
    {0x78, QLocale::SichuanYi},
    {0x79, QLocale::Papiamento},
    {0x7A, QLocale::Mapuche},
    {0x7C, QLocale::Mohawk},
    {0x7E, QLocale::Breton},
    {0x80, QLocale::Uyghur},
    {0x81, QLocale::Maori},
    {0x82, QLocale::Occitan},
    {0x83, QLocale::Corsican},
    {0x84, QLocale::SwissGerman},
    {0x85, QLocale::Sakha},
    {0x86, QLocale::Kiche},
    {0x87, QLocale::Kinyarwanda},
    {0x88, QLocale::Wolof},
    {0x91, QLocale::Gaelic},
    {0x92, QLocale::CentralKurdish},
};

// Language ids whose sub-language names another language than its primary id does.
struct SubLanguage {
    // The whole 16-bit id, sub-language included, unlike PrimaryLanguage::primary.
    uint16_t langId;
    QLocale::Language language;
};

// Has to be searched before the primary table, because these ids share their primary id with
// another language: 0x0C1A has the primary id 0x1A, which alone would give Croatian.
constexpr SubLanguage kSubLanguages[] = {
    {0x0814, QLocale::NorwegianNynorsk}, {0x082E, QLocale::LowerSorbian}, {0x081A, QLocale::Serbian},
    {0x0C1A, QLocale::Serbian},          {0x181A, QLocale::Serbian},      {0x1C1A, QLocale::Serbian},
    {0x241A, QLocale::Serbian},          {0x281A, QLocale::Serbian},      {0x2C1A, QLocale::Serbian},
    {0x301A, QLocale::Serbian},          {0x141A, QLocale::Bosnian},      {0x201A, QLocale::Bosnian},
};
// Sub-language ids run from 1 (the language's main country) to at most 0x16.
constexpr uint16_t kMaxSubLanguage = 0x16;

// The program file's name without its extension: "parlex-gui" for both
// "/opt/x/parlex-gui" and "C:/x/Parlex-GUI.exe". Only the file name is cut,
// so a dot in a folder name does not count.
QString pathWithoutExtension(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot right after the slash begins a hidden file's name and is not cut: in "/x/.app" the
    // slash is at 2 and the dot at 3, so the test 3 > 3 fails and the path comes back whole.
    return dot > slash + 1 ? path.left(dot) : path;
}

// The environment variable wins, then a file beside the program if that folder can be written,
// then the user's configuration folder. The last two use the same file name. Only the path is
// worked out here; writeSetting makes the folder when it is first needed.
QString defaultSettingsFile(const QString& programFile)
{
    const QString variable = qEnvironmentVariable(kSettingsFileVariable);
    if (!variable.isEmpty())
        return variable;
    const QFileInfo program(programFile);
    const QString besideProgram = pathWithoutExtension(programFile) + QStringLiteral(".ini");
    if (QFileInfo(program.absolutePath()).isWritable())
        return besideProgram;
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return configFolder + QLatin1Char('/') + QLatin1String(kConfigFolderName) + QLatin1Char('/')
           + QFileInfo(besideProgram).fileName();
}

// A number as the profile functions read it: an optional sign and the
// leading decimal digits; 0 when there are none.
int profileNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+'))) {
        negative = trimmed[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // isDigit also accepts the digits of other scripts, so the limit of 128 keeps to ASCII, where
    // subtracting '0' gives the digit's value. " -12x" is trimmed, takes the sign, stops at the x
    // and gives -12.
    while (i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 128) {
        value = value * 10 + (trimmed[i].unicode() - '0');
        // Ends a long run of digits before the 64-bit value can overflow. -2147483648 still comes
        // out whole, because its last digit is already added when the loop stops.
        if (value > 0x7FFFFFFF)
            break;
        ++i;
    }
    return int(negative ? -value : value);
}

}  // namespace

// Needs the QCoreApplication to exist already, since the program's path is asked of it.
CAppSettings::CAppSettings() : CAppSettings(QCoreApplication::applicationFilePath()) {}

CAppSettings::CAppSettings(const QString& programFilePath, const QString& settingsFilePath)
    : m_programFile(programFilePath)
{
    m_settingsFile = settingsFilePath.isEmpty() ? defaultSettingsFile(programFilePath) : settingsFilePath;
    // Relies on m_programFile being set, because GetAppFolder cuts its path: "/opt/x/parlex-gui"
    // gives "/opt/x/data/Config.ini".
    m_deviceFile = GetAppFolder() + QLatin1Char('/') + QLatin1String(kDataFolder) + QLatin1Char('/')
                   + QLatin1String(kDeviceFileName);
    // English goes in first, as entry 0. Its resource file is the program itself, which is how
    // loadResources knows that there is no file to load.
    m_languages.append({kEnglishLangId, m_programFile, LanguageName(kEnglishLangId)});
}

// The application lets go of the translators here, while they still exist; the members that own
// them are destroyed after this body.
CAppSettings::~CAppSettings() { removeTranslators(); }

QString CAppSettings::GetAppFolder() const
{
    // The folder is empty for a path without a slash and also for a program directly under the
    // root, where the slash is at 0. LoadUILanguages takes an empty folder as "/".
    const qsizetype slash = m_programFile.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : m_programFile.left(slash);
}

QLocale::Language CAppSettings::LanguageOf(uint16_t langId)
{
    // The primary language is in the low ten bits and the sub-language in the six above: 0x0814
    // splits into 0x14 and 2. The first table knows it as Nynorsk; 0x0414 is not there and gets
    // Bokmal from the second.
    const uint16_t primary = langId & 0x3FF;
    const uint16_t sub = langId >> 10;
    // A bare primary id such as 0x0007 has sub-language 0 and names no language here.
    if (sub < 1 || sub > kMaxSubLanguage)
        return QLocale::AnyLanguage;
    for (const SubLanguage& entry : kSubLanguages) {
        if (entry.langId == langId)
            return entry.language;
    }
    for (const PrimaryLanguage& entry : kPrimaryLanguages) {
        if (entry.primary == primary)
            return entry.language;
    }
    return QLocale::AnyLanguage;
}

// An empty name means that the id stands for no language in the tables; LoadUILanguages skips a
// file on that sign.
QString CAppSettings::LanguageName(uint16_t langId)
{
    const QLocale::Language language = LanguageOf(langId);
    return language == QLocale::AnyLanguage ? QString() : QLocale::languageToString(language);
}

int CAppSettings::LangIdFromFileName(const QString& fileName)
{
    const QString base = pathWithoutExtension(QFileInfo(fileName).fileName());
    // The number follows the last hyphen: "parlex-gui-1031.qm" leaves "1031", which is 0x0407,
    // German. Without a hyphen lastIndexOf gives -1, so the whole name is taken as the tail.
    const QString tail = base.mid(base.lastIndexOf(QLatin1Char('-')) + 1);
    qsizetype digits = 0;
    while (digits < tail.size() && tail[digits].unicode() >= '0' && tail[digits].unicode() <= '9')
        ++digits;
    // A tail that does not begin with a digit is no language file; characters after the digits are
    // ignored.
    if (digits == 0)
        return -1;
    // Kept in 16 bits, as a language id is.
    uint32_t value = 0;
    // The unsigned value may wrap on a long number, which leaves its low 16 bits right. 66567 ends
    // up as 1031 once the upper bits are masked off.
    for (qsizetype i = 0; i < digits; ++i)
        value = value * 10 + uint32_t(tail[i].unicode() - '0');
    return int(value & 0xFFFF);
}

// Appends without clearing, so it should run once for each object; a second call would list every
// language file again.
void CAppSettings::LoadUILanguages()
{
    const QString base = QFileInfo(pathWithoutExtension(m_programFile)).fileName();
    QDir folder(GetAppFolder().isEmpty() ? QStringLiteral("/") : GetAppFolder());
    // For the program "parlex-gui" the pattern is "parlex-gui-*.qm". Sorting by name fixes the
    // order of the entries, and with it the indexes that SetUILanguage takes.
    const QStringList files =
        folder.entryList({base + QStringLiteral("-*") + QLatin1String(kTranslationSuffix)}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const int langId = LangIdFromFileName(file);
        if (langId < 0)
            continue;
        const QString name = LanguageName(uint16_t(langId));
        if (name.isEmpty())
            continue;
        m_languages.append({uint16_t(langId), folder.filePath(file), name});
    }
}

// Leaves the installed translators alone, so a caller can keep the old language when this returns
// false. True with an empty `loaded` means the built-in English.
bool CAppSettings::loadResources(const CLanguageEntry& entry, std::unique_ptr<QTranslator>& loaded) const
{
    loaded.reset();
    if (entry.resourceFile == m_programFile)
        return true;  // English is built into the program
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(entry.resourceFile))
        return false;
    loaded = std::move(translator);
    return true;
}

// Expects an index that is valid in m_languages. An empty translator selects the built-in English,
// and then nothing is installed.
void CAppSettings::makeCurrent(std::unique_ptr<QTranslator> translator, int index)
{
    // Must come first: the assignments below destroy the old translators, and the application
    // should no longer refer to them by then.
    removeTranslators();
    m_translator = std::move(translator);
    // Qt's own buttons and file dialogs speak the chosen language too; the built-in English needs none.
    m_qtTranslator.reset();
    if (m_translator) {
        const QLocale::Language language = LanguageOf(m_languages[index].langId);
        if (language != QLocale::AnyLanguage)
            m_qtTranslator = platform::LoadQtTranslation(QLocale(language));
    }
    // Qt asks the translator installed last first, so the program's own goes in after Qt's and
    // wins where both know a text.
    for (QTranslator* current : {m_qtTranslator.get(), m_translator.get()})
        if (current)
            QCoreApplication::installTranslator(current);
    m_languageIndex = index;
}

// Only takes them off the application; the members go on owning the objects.
void CAppSettings::removeTranslators()
{
    for (QTranslator* current : {m_translator.get(), m_qtTranslator.get()})
        if (current)
            QCoreApplication::removeTranslator(current);
}

// A stored id that matches no entry, or whose files all fail to load, leaves the current language
// as it is. Nothing is written back, so the stored choice stays in the file.
void CAppSettings::ApplyUILanguageSetting()
{
    const int langId = readSettingInt(kLangIdKey, kEnglishLangId);
    // Every matching entry is tried: with two entries for one language the
    // later one that loads stays current.
    for (int i = 0; i < m_languages.size(); ++i) {
        if (m_languages[i].langId != langId)
            continue;
        std::unique_ptr<QTranslator> loaded;
        if (loadResources(m_languages[i], loaded))
            makeCurrent(std::move(loaded), i);
    }
}

// False means that the language did not change. Failing to store the choice does not count as
// that: the language is already in use, so the error is put in m_languageNotKept and the answer is
// still true.
bool CAppSettings::SetUILanguage(int index)
{
    // RunApplicationLoop passes the main window's exit code less its base, so 32870 arrives as 2;
    // a code beyond the list is turned away here.
    if (index < 0 || index >= m_languages.size())
        return false;
    std::unique_ptr<QTranslator> loaded;
    // Loaded before anything is switched, so a file that fails leaves the old translators
    // installed.
    if (!loadResources(m_languages[index], loaded))
        return false;
    makeCurrent(std::move(loaded), index);
    if (const platform::Status kept = writeSetting(kLangIdKey, QString::number(m_languages[index].langId)); !kept)
        m_languageNotKept = kept.error();
    return true;
}

QStringList CAppSettings::ExtraPortPaths() const
{
    return platform::ExtraPortPaths(readSetting(kExtraPortsKey, QString()));
}

bool CAppSettings::EnumPorts()
{
    // Cleared first, so a port that has gone since the last call drops out of the list.
    m_ports.clear();
    return platform::EnumSerialPorts(
        [this](const platform::SerialPortRecord& record) {
            platform::AddPortSorted(m_ports, record.portName);
            return true;
        },
        ExtraPortPaths());
}

void CAppSettings::LoadComPort()
{
    m_comPort = readSetting(kComPortKey, QString::fromLatin1(kNoComPort));
    // A stored port that is not listed gives way to the first one: with COM1 and COM3 listed, a
    // stored COM7 makes COM1 current. While the list is empty the stored name stands.
    if (!m_ports.isEmpty() && !m_ports.contains(m_comPort))
        m_comPort = m_ports.first();  // in memory only: the file keeps the user's choice
}

// The port changes in memory even if the write fails; the status speaks only of the file.
platform::Status CAppSettings::SetComPort(const QString& name)
{
    m_comPort = name;
    return writeSetting(kComPortKey, name);
}

QString CAppSettings::CodeFolder() const { return readSetting(kCodeFolderKey, QString()); }

platform::Status CAppSettings::SetCodeFolder(const QString& folder) { return writeSetting(kCodeFolderKey, folder); }

QString CAppSettings::SoundTableFolder() const { return readSetting(kSoundTableFolderKey, QString()); }

platform::Status CAppSettings::SetSoundTableFolder(const QString& folder)
{
    return writeSetting(kSoundTableFolderKey, folder);
}

QString CAppSettings::DialogFolder(const QString& kept)
{
    // A kept folder that has since been removed or was never set gives the home folder instead.
    return !kept.isEmpty() && QFileInfo(kept).isDir() ? kept : QDir::homePath();
}

int CAppSettings::ReadLangVR() const { return readSettingInt(kLangVrKey, 0); }

platform::Status CAppSettings::WriteLangVR(int language) { return writeSetting(kLangVrKey, QString::number(language)); }

// Hands out the read error once and an empty string from then on, so that repeated failures to
// read the file do not tell the user again.
QString CAppSettings::TakeUntoldReadError()
{
    if (m_readErrorTold || m_readError.isEmpty())
        return QString();
    m_readErrorTold = true;
    return m_readError;
}

QString CAppSettings::ReadDeviceBridge(const QString& device) const
{
    // Goes to the device file itself on each call; a problem with that file is not recorded in
    // m_readError, which concerns the settings file.
    return platform::IniFile::readString(m_deviceFile, device, QString::fromLatin1(kBridgeKey));
}

QString CAppSettings::ReadDeviceTemplate(const QString& device) const
{
    return platform::IniFile::readString(m_deviceFile, device, QString::fromLatin1(kTemplateKey));
}

// Although const, it records the first error for TakeUntoldReadError; a later error does not
// replace it.
platform::IniFile CAppSettings::loadSettings() const
{
    platform::IniFile file(m_settingsFile);
    // An unread file holds no keys: every value is its default.
    if (!file.load() && m_readError.isEmpty())
        m_readError = file.errorString();
    return file;
}

QString CAppSettings::readSetting(const char* key, const QString& defaultValue) const
{
    return loadSettings().value(QString::fromLatin1(kSettingsSection), QString::fromLatin1(key), defaultValue);
}

int CAppSettings::readSettingInt(const char* key, int defaultValue) const
{
    const platform::IniFile file = loadSettings();
    const QString section = QString::fromLatin1(kSettingsSection);
    // The default stands in only for a missing key. A key that is there but holds no number, such
    // as "abc", gives 0 through profileNumber.
    if (!file.contains(section, QString::fromLatin1(key)))
        return defaultValue;
    return profileNumber(file.value(section, QString::fromLatin1(key)));
}

platform::Status CAppSettings::writeSetting(const char* key, const QString& value)
{
    // The first write makes the file, and its folder when that is the user's configuration folder.
    QDir().mkpath(QFileInfo(m_settingsFile).absolutePath());
    return platform::IniFile::writeString(m_settingsFile, QString::fromLatin1(kSettingsSection),
                                          QString::fromLatin1(key), value);
}
