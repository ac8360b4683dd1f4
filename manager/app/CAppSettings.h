#pragma once

// The manager's program-wide settings: the paths of the program, of its
// settings file and of its device file data/Config.ini, the user-interface
// languages with the one in use, and the serial ports with the chosen one.
// Used on the user-interface thread only; it has no lock.

#include "platform/Result.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>

class QTranslator;

namespace platform {
class IniFile;
}

// Settings file keys and defaults.
inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kLangIdKey[] = "LangID";
inline constexpr char kLangVrKey[] = "LangVR";
inline constexpr char kComPortKey[] = "ComPort";
// The folder Generate Code last wrote its code into.
inline constexpr char kCodeFolderKey[] = "CodeFolder";
// The folder of the builder project Update Sound Table was last given.
inline constexpr char kSoundTableFolderKey[] = "SoundTableFolder";
// Extra serial port paths (virtual ports), colon-separated, added to those of
// the environment variable PARLEX_EXTRA_PORTS.
inline constexpr char kExtraPortsKey[] = "ExtraPorts";
inline constexpr uint16_t kEnglishLangId = 1033;
inline constexpr char kNoComPort[] = "*";

// Names the settings file instead of the one beside the program (tests use it).
inline constexpr char kSettingsFileVariable[] = "PARLEX_GUI_SETTINGS";

// Device file keys.
inline constexpr char kBridgeKey[] = "Bridge";
inline constexpr char kTemplateKey[] = "Template";

struct CLanguageEntry {
    uint16_t langId = 0;
    QString resourceFile;  // a translation file, or the program file for the built-in English
    QString name;          // the English name of the language
};

class CAppSettings {
public:
    // The running program's own paths.
    CAppSettings();
    // Paths for a program file elsewhere (tests); an empty settings path picks
    // the settings file as for the running program.
    explicit CAppSettings(const QString& programFilePath, const QString& settingsFilePath = {});
    ~CAppSettings();
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;

    // Languages: translation files beside the program named
    // "<program name>-<LANGID>.qm"; English is built in as entry 0.
    void LoadUILanguages();
    void ApplyUILanguageSetting();
    // False when the language's translation cannot be loaded. A language that becomes current but cannot be
    // kept in the settings file leaves the reason for TakeLanguageNotKept().
    bool SetUILanguage(int index);
    // Why the settings file could not keep the last language chosen, once; then empty.
    QString TakeLanguageNotKept() { return std::exchange(m_languageNotKept, QString()); }
    int GetUILanguageIndex() const { return m_languageIndex; }
    const QList<CLanguageEntry>& Languages() const { return m_languages; }

    // Ports.
    bool EnumPorts();
    void LoadComPort();
    // The port becomes the current one even when the settings file cannot keep it; the error says why.
    platform::Status SetComPort(const QString& name);
    const QString& GetComPort() const { return m_comPort; }
    const QStringList& Ports() const { return m_ports; }
    // The extra port paths the port list adds to the system's ports.
    QStringList ExtraPortPaths() const;

    // Paths.
    const QString& ProgramFilePath() const { return m_programFile; }
    const QString& SettingsFilePath() const { return m_settingsFile; }
    const QString& DeviceFilePath() const { return m_deviceFile; }
    QString GetAppFolder() const;

    // The folder Generate Code last wrote its code into; empty when none was kept.
    QString CodeFolder() const;
    platform::Status SetCodeFolder(const QString& folder);
    // The folder of the project Update Sound Table was last given; empty when none was kept.
    QString SoundTableFolder() const;
    platform::Status SetSoundTableFolder(const QString& folder);
    // Where a file dialog starts: a kept folder while it exists, else the user's home; never the process's
    // current folder, which may be anywhere (a source tree, the program's own folder).
    static QString DialogFolder(const QString& kept);

    // Built-in command language of the directly wired module.
    int ReadLangVR() const;
    platform::Status WriteLangVR(int language);

    // Why the settings file could not be read, the first time that happened and only once: the values were
    // taken as absent (the defaults), and nothing was written over the file unless the user chose a value.
    QString TakeUntoldReadError();

    // Values of a device section of Config.ini.
    QString ReadDeviceBridge(const QString& device) const;
    QString ReadDeviceTemplate(const QString& device) const;

    // The language a Windows language id names; AnyLanguage when it names none.
    static QLocale::Language LanguageOf(uint16_t langId);
    // The English name of a Windows language id; empty when it names no language.
    static QString LanguageName(uint16_t langId);
    // The language id a translation file's name gives, or -1 when it gives none.
    static int LangIdFromFileName(const QString& fileName);

private:
    // The settings file as read; a failure is kept for TakeUntoldReadError().
    platform::IniFile loadSettings() const;
    QString readSetting(const char* key, const QString& defaultValue) const;
    int readSettingInt(const char* key, int defaultValue) const;
    platform::Status writeSetting(const char* key, const QString& value);
    // Loads a language's translation; the built-in English needs none.
    bool loadResources(const CLanguageEntry& entry, std::unique_ptr<QTranslator>& loaded) const;
    void makeCurrent(std::unique_ptr<QTranslator> translator, int index);
    void removeTranslators();

    QList<CLanguageEntry> m_languages;
    int m_languageIndex = -1;
    QString m_programFile;
    QString m_settingsFile;
    QString m_deviceFile;
    QStringList m_ports;
    QString m_comPort;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;  // Qt's own texts in the same language
    mutable QString m_readError;
    bool m_readErrorTold = false;
    QString m_languageNotKept;
};
