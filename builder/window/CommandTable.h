#pragma once

#include "platform/Commands.h"

#include <QString>
#include <QStringList>

// The builder's commands: every tool of the menus, the toolbar and the pop-up menu, found by its name.
// A command shown in several places is one command; the window makes one action per name.

// When the refresh tick enables a command.
enum class EnableRule {
    Always,           // never touched by the tick
    Open,             // a project is open
    OpenNoTextFocus,  // open, and the focused control is not a description box (Cut, Copy)
    OpenPaste,        // as OpenNoTextFocus, and the clipboard holds sounds
    OpenWavEditor,    // open, and a wave editor is set (Edit)
    OpenBoardReady,   // open, the board loaded and the build current (PlayRs232)
    OpenBuilt,        // open, and the build current (Download)
    OpenTextViewer,   // open, and a text viewer exists (ViewLogFile, ViewEncodedFile)
    WavEditor,        // a wave editor is set, with or without a project (WaveEditor)
};

// When the dispatch runs a command's action at all.
enum class ActionGuard {
    None,
    // Only while no description box has the focus, so that the command's keyboard shortcut works on the
    // text there (Cut, Copy, Paste, Remove).
    OutsideTextBoxes,
    // Only while the board holds the current build (PlayRs232).
    BoardReady,
};

struct BuilderRule {
    EnableRule enable = EnableRule::Always;
    ActionGuard guard = ActionGuard::None;
};

using BuilderCommand = platform::CommandRow<BuilderRule>;
using BuilderCommandTable = platform::CommandTable<BuilderRule>;

// The command table in the order of the menus, with the menu bar's menus and the two bars below.
const BuilderCommandTable& builderCommands();

// The bars of the table.
inline const QString kToolbarBand = QStringLiteral("tbMain");
inline const QString kPopupBand = QStringLiteral("miPopup");

// The three view tools, a radio group; the first is checked at start-up.
inline const QStringList kViewTools = {QStringLiteral("ViewSize"), QStringLiteral("ViewRate"),
                                      QStringLiteral("ViewDuration")};
