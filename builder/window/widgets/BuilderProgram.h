#pragma once

#include "builder/document/widgets/QtHousekeepingDialogs.h"
#include "builder/document/widgets/SoundPrompts.h"
#include "builder/encoding/widgets/QtCompressDialogs.h"
#include "builder/encoding/widgets/QtEncodingDialogs.h"
#include "builder/encoding/widgets/QtLipSyncDialogs.h"
#include "builder/soundtable/widgets/QtBuildDialogs.h"
#include "builder/window/BuilderApplication.h"
#include "builder/window/WindowEvents.h"
#include "builder/window/settings/BuilderSettings.h"
#include "builder/window/widgets/MainWindow.h"
#include "builder/window/widgets/QtPlayback.h"
#include "builder/window/widgets/QtWindowDialogs.h"
#include "platform/widgets/QtUserInterface.h"

// The builder as the program runs it: the main window, the Qt dialogs over it and the application made from
// them, each given what it needs when it is made. The program and the benchmarks of the user's road build it
// alike.
class BuilderProgram {
public:
    explicit BuilderProgram(SettingsPlaces places);
    BuilderProgram(const BuilderProgram&) = delete;
    BuilderProgram& operator=(const BuilderProgram&) = delete;

    BuilderApplication& builder() { return m_builder; }
    MainWindow& window() { return m_window; }

private:
    // In the order they are made: the window first, since every dialog opens over it; the application last,
    // made from all of them. The window reports its events to m_events, which the application listens to.
    BuilderState m_state;
    WindowEvents m_events;
    MainWindow m_window{m_state, m_events};
    platform::QtUserInterface m_ui{&m_window};
    QtWindowDialogs m_windowDialogs{m_ui, &m_window};
    QtSoundDialogs m_soundDialogs{&m_window};
    QtEncodingDialogs m_encodingDialogs{&m_window};
    QtCompressDialogs m_compressDialogs{&m_window};
    QtBuildDialogs m_buildDialogs{m_ui, &m_window};
    QtHousekeepingDialogs m_housekeepingDialogs{&m_window};
    platform::QtLongOperation m_downloadWindow;
    QtLipSyncDialogs m_lipSyncDialogs{m_compressDialogs, &m_window};
    QtPlaybackDialogs m_playbackDialogs{&m_window};
    QtWavePlayer m_player;
    BuilderApplication m_builder;
};
