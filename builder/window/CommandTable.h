#pragma once

#include <QString>
#include <QStringList>
#include <vector>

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

struct CommandInfo {
    QString name;
    QString caption;      // menu caption; empty for the recent-project tools, set at run time
    QString description;  // status tip
    EnableRule rule;
    ActionGuard guard = ActionGuard::None;
};

// The command table in the order of the menus.
const std::vector<CommandInfo>& commandTable();
// The command of exactly this name (letter case included), or null.
const CommandInfo* findCommand(const QString& name);

// A band of tools: a menu, the toolbar or the pop-up menu. A "|" item is a separator.
struct CommandBand {
    QString name;   // "miFile", "tbMain", ...
    QString title;  // "&File", "Project toolbar", ...
    QStringList tools;
};

inline const QString kSeparator = QStringLiteral("|");

// The menu bar's bands, in the order of their titles.
const std::vector<CommandBand>& menuBands();
const CommandBand& toolbarBand();
const CommandBand& popupBand();

// The text of a toolbar button where it differs from the menu caption, else the empty text.
QString toolbarText(const QString& name);
// The toolbar's tooltip of a command where it differs from its description, else the empty text.
QString toolbarTip(const QString& name);

// The three view tools, a radio group; the first is checked at start-up.
inline const QStringList kViewTools = {QStringLiteral("ViewSize"), QStringLiteral("ViewRate"),
                                      QStringLiteral("ViewDuration")};
