#pragma once

#include "builder/document/BuilderState.h"
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <array>

// The builder's settings file "ph4.ini": where it lives, its defaults, the start-up read with its
// corrections and registry look-ups, the keys written when the main window closes and the values the
// Options dialog writes. No widgets here; the dialogs are in builder/window/widgets.

inline const QString kSettingsFileName = QStringLiteral("ph4.ini");
// Names the settings file to use instead of the usual places (tests, several set-ups side by side).
constexpr const char* kSettingsFileVariable = "PHONASET4_SETTINGS";

// The files and folders the settings code works with. Taken once at start-up and kept, so that the
// start-up, the Options dialog and the shut-down all use the same file.
struct SettingsPlaces {
    QString settingsFile;   // full path of ph4.ini
    QString programFolder;  // the program's own folder (default folder of the New and Open dialogs)
    QString registryFile;   // the read-only registry stand-in (platform/RegistryStandIn.h)

    // For the running program: the file named by PHONASET4_SETTINGS; else ph4.ini beside the program
    // when that folder is writable (the file is replaced through a temporary file in its folder); else
    // ph4.ini in the user's configuration folder (~/.config/phonaset4/ph4.ini). The registry file comes
    // from its own variable or default.
    static SettingsPlaces forThisProgram();
    // The same choice for a given program folder and user configuration folder.
    static SettingsPlaces choose(const QString& programFolder, const QString& userConfigFolder);
};

// Writes a fresh settings file holding only the defaults, replacing any file there; the error is the
// system's reason.
platform::Status WriteDefaultSettings(const QString& path, const QString& versionText);

// A recent-project entry of the File menu to be shown: tool "FileList" + number gets the caption.
struct RecentProjectMenuItem {
    int number = 0;  // 1 to 5
    QString caption;
};

struct StartupSettingsResult {
    // The recent projects that name existing files; the other FileList tools keep their design state.
    QList<RecentProjectMenuItem> recentProjects;
    // Empty, or why the settings file could not be read or written (the values in memory are set all the
    // same, from the defaults where the file could not be read).
    QString error;
    // The file is there but could not be read: the values are the defaults and nothing was written to it.
    bool unread = false;
};

// The settings at start-up: writes the default file when none exists, replaces a file read whole with a
// foreign version stamp by the defaults (a file that cannot be read is left as it is), reads every value into `state.Settings` with the corrections (serial
// port and rate, a wave editor that no longer exists) written back, takes a text viewer the file names
// in place of the default one, looks up the toolchain folder and, when none is set, the chip-library
// folder in the registry stand-in. Uses `state.VersionText`.
StartupSettingsResult ReadStartupSettings(BuilderState& state, const SettingsPlaces& places);

// The settings kept at shut-down: the recent projects, LastProject, LastWavPath and the four advanced flags. Called
// whether or not the close goes on, so a cancelled close still keeps them.
platform::Status WriteExitSettings(const BuilderState& state, const QString& settingsFile);

// What the Options dialog edits.
struct OptionsValues {
    QString wavEditor;
    QString kt7Path;
    int comPort = 1;  // 1 to 8
    qint32 comRate = 57600;
    // The device of each port number 1 to 8 (element 0 unused); an empty one leaves that number's device.
    std::array<QString, 9> comDevices;
};

// The Options dialog's OK: takes the values into memory and writes ComPort, ComRate, KT7Path, WavEditor,
// Backup = 0 and Startup = 0 to the settings file at once, and the ComDevice key of each port number whose
// device changed.
platform::Status WriteOptionsSettings(SettingsValues& settings, const OptionsValues& values,
                                      const QString& settingsFile);

// The caption the start-up gives a recent project: "&" + number + " ..." + the last 40 characters of the
// path (all of it when shorter). Opening and saving later use their own form (builder/document).
QString StartupRecentCaption(int number, const QString& path);

// The leading decimal number of a text as a value, 0 when there is none: blanks and tabs anywhere are
// skipped, then an optional sign, digits and an optional fraction are taken ("3.4 x" gives 3.4, "COM2" 0).
double LeadingNumber(const QString& text);

// The text viewer a "TextViewer" setting names: a path to an existing file, or a program name found on
// the search path; the empty text when the setting is empty or names nothing that exists.
QString FindTextViewer(const QString& setting);

// The device of serial port `port` (1 to 8) when the settings name none.
QString DefaultComPortDevice(int port);

// The baud rates the board download offers, in the order of the Options dialog.
inline const QStringList kComRateChoices = {QStringLiteral("9600"), QStringLiteral("38400"), QStringLiteral("57600"),
                                            QStringLiteral("115200")};
