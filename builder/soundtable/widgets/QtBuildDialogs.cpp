/*
 * Runs the build options as a dialog that blocks until the user ends it, and hands out one log
 * object that lives as long as this class. Both are given the same owner. BuildLogWindowConfig
 * supplies the log's settings once, at construction.
 */
#include "builder/soundtable/widgets/QtBuildDialogs.h"

#include "builder/soundtable/widgets/BuildLogWindow.h"
#include "builder/soundtable/widgets/BuildOptionsDialog.h"
#include "platform/LineEnd.h"

QtBuildDialogs::QtBuildDialogs(platform::UserInterface& ui, QWidget* owner)
    : m_ui(ui), m_owner(owner), m_log(BuildLogWindowConfig(), owner)
{
}

QtBuildDialogs::~QtBuildDialogs() = default;

BuildOptionsResult QtBuildDialogs::buildOptions(const BuildOptionsInput& input)
{
    // The guarded owner pointer turns null if that window is destroyed, and the dialog then opens
    // without a parent.
    BuildOptionsDialog dialog(input, m_ui, m_owner);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The values are returned on Cancel too; only the button tells the two endings apart.
    return {ok ? BuildDialogButton::Ok : BuildDialogButton::Cancel, dialog.values()};
}

platform::LongOperationWindowConfig BuildLogWindowConfig()
{
    platform::LongOperationWindowConfig config;
    config.objectName = QStringLiteral("frmBuild");
    config.caption = kBuildLogTitle;
    // No close box: the window goes when the build is over.
    config.closeBox = false;
    config.logIsLabel = true;
    config.logName = QStringLiteral("Label1");
    config.logMinimumSize = QSize(420, 240);
    config.lineBreak = kCrLf;
    config.progressName.clear();
    config.abortText.clear();
    config.buttonText = QStringLiteral("&OK");
    config.buttonName = QStringLiteral("cmdOK");
    config.buttonRule = platform::LongOperationWindowConfig::ButtonRule::WhileWaiting;
    config.buttonClosesWindow = false;
    config.escapeRule = platform::LongOperationWindowConfig::EscapeRule::PressButton;
    return config;
}
