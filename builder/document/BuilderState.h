#pragma once

#include "builder/document/BuilderRecords.h"
#include "builder/document/ProjectDocument.h"

#include <QString>
#include <QtGlobal>
#include <array>

// The builder's program-wide state: the open project (`ProjectDocument`), the sound clipboard, the flags
// and counters of the run that tie the window, the commands and the batches together, and the values of the
// settings file. One object of `BuilderState` lives for the whole run and is passed by reference; everything
// runs on the GUI thread.

// The values of the settings file held in memory.
struct SettingsValues {
    QString TextViewerPath;
    QString ToolchainBinPath;
    QString KT7Path;
    QString WavEditor;
    qint16 ComPort = 1;
    qint32 ComRate = 57600;
    // The device of each serial port number 1 to 8 (element 0 unused); the settings file can name others,
    // such as a USB adapter or a virtual port.
    std::array<QString, 9> ComDevices = {QString(),
                                         QStringLiteral("/dev/ttyS0"),
                                         QStringLiteral("/dev/ttyS1"),
                                         QStringLiteral("/dev/ttyS2"),
                                         QStringLiteral("/dev/ttyS3"),
                                         QStringLiteral("/dev/ttyS4"),
                                         QStringLiteral("/dev/ttyS5"),
                                         QStringLiteral("/dev/ttyS6"),
                                         QStringLiteral("/dev/ttyS7")};
    QString LastProject;
    QString LastProjectDir;
    QString LastWavPath;
    std::array<QString, 6> RecentProjects;  // numbered 1 to 5; element 0 unused
    Flag DosWindows = kFlagFalse;
    qint16 Backup = 1;
    qint16 Startup = 0;
    Flag SaveTempFiles = kFlagFalse;
    Flag SaveSource = kFlagFalse;
    Flag SaveBin = kFlagFalse;
    Flag AdvancedEnabled = kFlagFalse;

    // The device of the board's serial port `ComPort`.
    QString comPortDevice() const { return ComDevices[std::size_t(ComPort >= 1 && ComPort <= 8 ? ComPort : 1)]; }
};

struct BuilderState {
    // The open project.
    ProjectDocument Project;
    // Sounds cut or copied, kept while another project is opened.
    SoundArray SoundClipboard;

    // The run's state.
    Flag BoardLoaded = kFlagFalse;
    Flag CommandBusy = kFlagFalse;
    qint16 ShownSoundHandle = -1;
    qint16 TimeoutTicks = 0;
    // The common compressed rate of the sounds met while expanding sentences; 0 until the first one.
    qint16 SentenceRate = 0;

    SettingsValues Settings;

    // The program's name, version and maker, stamped into the settings and project files.
    QString VersionText;
};

// The builder's program title, used as caption and as the title of untitled message boxes.
inline const QString kProgramTitle = QStringLiteral("Vexmoor Phonaset 4");
