#pragma once

// The main window's commands: one row per command with its texts, shortcut and enabling rule, and the
// menus and toolbar as bands of them.

#include "manager/app/CommandEnabling.h"
#include "platform/Commands.h"

#include <QString>

// A command's enabling rule: which of the facts computed for one update decides it.
using ManagerRule = bool (*)(const CommandEnabling& facts);
using ManagerCommandTable = platform::CommandTable<ManagerRule>;
using ManagerCommandRow = platform::CommandRow<ManagerRule>;

// The table's texts are translated in the main window's context, as they always were.
inline constexpr char kMainFrameContext[] = "CMainFrame";

// Places in the bands that the window fills itself.
inline const QString kPortMenuPlace = QStringLiteral("port");                      // the Port sub-menu
inline const QString kLanguageMenuPlace = QStringLiteral("language");              // the Language sub-menu
inline const QString kPortBoxPlace = QStringLiteral("portBox");                    // the toolbar's port box
inline const QString kProgressBarPlace = QStringLiteral("progressBar");            // the toolbar's progress bar
inline const QString kBuiltinLanguagesPlace = QStringLiteral("builtinLanguages");  // the module's languages

// The bars: the toolbar, and the drop-down menu of Set Language, named after its command.
inline const QString kToolBarBand = QStringLiteral("toolBar");
inline const QString kSetLanguageBand = QStringLiteral("setLanguage");

const ManagerCommandTable& managerCommandTable();

// A table text in the current user-interface language.
QString managerText(const QString& source);
