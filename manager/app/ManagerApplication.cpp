/*
 * Ties the application's data and commands to a window that may come and go. The commands hold on
 * to one AttachedView for good, which forwards each call to the current window or answers with a
 * neutral value, so attaching and detaching only swap a pointer and the session's hooks.
 */
#include "ManagerApplication.h"

#include "manager/model/CProgressTracker.h"
#include "manager/session/CVoiceModule.h"

// Members are built in the order of their declaration, so the settings, data and view exist before
// m_commands is handed them.
ManagerApplication::ManagerApplication(const ManagerParts& parts)
    : m_parts(parts), m_data(m_moduleSettings, parts.ui, parts.timing), m_commands(m_parts, m_data, m_view)
{
    m_commands.registry().add(QStringLiteral("exit"), [this] {
        if (m_view.window)
            m_view.window->closeWindow();
    });
}

// Runs while m_data is still alive; it does nothing when the window has already detached itself.
ManagerApplication::~ManagerApplication() { detachWindow(); }

void ManagerApplication::attachWindow(ManagerWindow& window)
{
    m_view.window = &window;
    m_data.SetNotify(&window);
    m_data.voiceModule().setPromptWindow(&window.promptWindow());
    // The listener captures the window by reference, so detachWindow has to remove it before the
    // window is gone.
    m_data.voiceModule().setConnectionLostListener([&window] { window.postConnectionLost(); });
    m_data.progressTracker()->AttachBar(&window.readerProgress());
}

void ManagerApplication::detachWindow()
{
    // Makes a second call harmless, such as the destructor's after the window's own.
    if (!m_view.window)
        return;
    m_data.progressTracker()->AttachBar(nullptr);
    m_data.voiceModule().setConnectionLostListener(nullptr);
    m_data.voiceModule().setPromptWindow(nullptr);
    m_data.SetNotify(nullptr);
    m_view.window = nullptr;
}

int ManagerApplication::AttachedView::selectedGroup() const { return window ? window->selectedGroup() : -1; }

int ManagerApplication::AttachedView::selectedCommandRow() const { return window ? window->selectedCommandRow() : -1; }

QString ManagerApplication::AttachedView::commandLabel(int row) const
{
    return window ? window->commandLabel(row) : QString();
}

void ManagerApplication::AttachedView::editLabel(int row)
{
    if (window)
        window->editLabel(row);
}

void ManagerApplication::AttachedView::setPendingRow(int row)
{
    if (window)
        window->setPendingRow(row);
}

void ManagerApplication::AttachedView::showModule()
{
    if (window)
        window->showModule();
}

void ManagerApplication::AttachedView::refreshEnabling()
{
    if (window)
        window->refreshEnabling();
}

void ManagerApplication::AttachedView::refreshLists()
{
    if (window)
        window->refreshLists();
}

void ManagerApplication::AttachedView::flashRow(int row, bool success)
{
    if (window)
        window->flashRow(row, success);
}

void ManagerApplication::AttachedView::showActivity(const QString& text)
{
    if (window)
        window->showActivity(text);
}
