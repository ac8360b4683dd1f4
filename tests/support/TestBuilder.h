#pragma once

#include "builder/window/BuilderApplication.h"
#include "builder/window/settings/BuilderSettings.h"
#include "support/RecordingView.h"
#include "support/ScriptedBuildDialogs.h"
#include "support/ScriptedCompressDialogs.h"
#include "support/ScriptedDownloadWindow.h"
#include "support/ScriptedEncodingDialogs.h"
#include "support/ScriptedHousekeepingDialogs.h"
#include "support/ScriptedLipSyncDialogs.h"
#include "support/ScriptedPlayback.h"
#include "support/ScriptedSoundDialogs.h"
#include "support/ScriptedUserInterface.h"
#include "support/ScriptedWindowDialogs.h"

// The builder as the program composes it, with a scripted user, scripted dialogs and a recording view in
// place of its windows. A test that shows a real main window sets it as the view instead.
struct TestBuilder {
    explicit TestBuilder(SettingsPlaces places)
        : application({ui, windowDialogs, soundDialogs, encodingDialogs, compressDialogs, buildDialogs,
                       housekeepingDialogs, downloadWindow, lipSyncDialogs, playbackDialogs, player},
                      std::move(places))
    {
        application.setView(view);
    }

    BuilderState& state() { return application.state(); }

    platform::ScriptedUserInterface ui;
    ScriptedWindowDialogs windowDialogs;
    ScriptedSoundDialogs soundDialogs;
    ScriptedEncodingDialogs encodingDialogs;
    ScriptedCompressDialogs compressDialogs;
    ScriptedBuildDialogs buildDialogs;
    ScriptedHousekeepingDialogs housekeepingDialogs;
    ScriptedDownloadWindow downloadWindow;
    ScriptedLipSyncDialogs lipSyncDialogs;
    ScriptedWavePlayer player;
    ScriptedPlaybackDialogs playbackDialogs{player};
    RecordingView view;
    BuilderApplication application;
};
