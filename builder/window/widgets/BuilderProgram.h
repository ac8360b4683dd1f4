#pragma once

#include "builder/document/widgets/QtHousekeepingDialogs.h"
#include "builder/document/widgets/SoundPrompts.h"
#include "builder/encoding/widgets/QtCompressDialogs.h"
#include "builder/encoding/widgets/QtEncodingDialogs.h"
#include "builder/encoding/widgets/QtLipSyncDialogs.h"
#include "builder/soundtable/widgets/QtBuildDialogs.h"
#include "builder/window/BuilderApplication.h"
#include "builder/window/settings/BuilderSettings.h"
#include "builder/window/widgets/MainWindow.h"
#include "builder/window/widgets/QtPlayback.h"
#include "builder/window/widgets/QtWindowDialogs.h"
#include "platform/widgets/QtUserInterface.h"

// The builder as the program runs it: its Qt windows and dialogs, the application and the main window,
// wired together. The program and the benchmarks of the user's road build it alike.
class BuilderProgram {
public:
    explicit BuilderProgram(SettingsPlaces places);
    BuilderProgram(const BuilderProgram&) = delete;
    BuilderProgram& operator=(const BuilderProgram&) = delete;

    BuilderApplication& builder() { return m_builder; }
    MainWindow& window() { return m_window; }

private:
    // The windows the builder asks through. The main window shows the application's state, so it comes
    // after the application; the dialogs get it as their owner then.
    platform::QtUserInterface m_ui;
    QtWindowDialogs m_windowDialogs{m_ui};
    QtSoundDialogs m_soundDialogs;
    QtEncodingDialogs m_encodingDialogs;
    QtCompressDialogs m_compressDialogs;
    QtBuildDialogs m_buildDialogs{m_ui};
    QtHousekeepingDialogs m_housekeepingDialogs;
    platform::QtLongOperation m_downloadWindow;
    QtLipSyncDialogs m_lipSyncDialogs{m_compressDialogs};
    QtPlaybackDialogs m_playbackDialogs;
    QtWavePlayer m_player;
    BuilderApplication m_builder;
    MainWindow m_window;
};
