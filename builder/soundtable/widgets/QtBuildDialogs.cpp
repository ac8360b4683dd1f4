#include "builder/soundtable/widgets/QtBuildDialogs.h"

#include "builder/soundtable/widgets/BuildLogWindow.h"
#include "builder/soundtable/widgets/BuildOptionsDialog.h"

QtBuildDialogs::QtBuildDialogs(platform::UserInterface& ui) : m_ui(ui) {}

QtBuildDialogs::~QtBuildDialogs() = default;

BuildOptionsResult QtBuildDialogs::buildOptions(const BuildOptionsInput& input)
{
    BuildOptionsDialog dialog(input, m_ui, m_owner);
    const bool ok = dialog.exec() == QDialog::Accepted;
    return {ok ? BuildDialogButton::Ok : BuildDialogButton::Cancel, dialog.values()};
}

void QtBuildDialogs::openBuildLog(const QString& firstText)
{
    if (!m_log)
        m_log = std::make_unique<BuildLogWindow>(m_owner);
    m_log->setLog(firstText);
    m_log->show();
    m_log->raise();
}

void QtBuildDialogs::appendBuildLog(const QString& line)
{
    if (m_log)
        m_log->appendLine(line);
}

void QtBuildDialogs::waitForBuildLogOk()
{
    if (m_log)
        m_log->waitForOk();
}

void QtBuildDialogs::closeBuildLog() { m_log.reset(); }
