#pragma once

#include "builder/window/BuilderApplication.h"
#include "builder/window/WindowEvents.h"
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

#include <type_traits>

// The view a test builder shows its state in: a recording view, or a real main window made as the program
// makes it, from the state and the events it reports.
template <class View>
View MadeTestView(BuilderState& state, WindowEvents& events)
{
    if constexpr (std::is_default_constructible_v<View>)
        return View();
    else
        return View(state, events);
}

// The builder as the program composes it, with a scripted user and scripted dialogs, and in place of its
// main window `View`: a recording view, or the real window where a test shows it.
template <class View>
struct TestBuilderWith {
    explicit TestBuilderWith(SettingsPlaces places)
        : application({builderState, view, events, ui, windowDialogs, soundDialogs, encodingDialogs, compressDialogs,
                       buildDialogs, housekeepingDialogs, downloadWindow, lipSyncDialogs, playbackDialogs, player},
                      std::move(places))
    {
    }

    BuilderState& state() { return application.state(); }

    BuilderState builderState;
    WindowEvents events;
    View view = MadeTestView<View>(builderState, events);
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
    BuilderApplication application;
};

using TestBuilder = TestBuilderWith<RecordingView>;
