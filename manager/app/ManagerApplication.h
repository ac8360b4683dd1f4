#pragma once

#include "manager/app/AppModuleSettings.h"
#include "manager/app/ManagerCommands.h"
#include "manager/app/ManagerParts.h"
#include "manager/app/ManagerView.h"
#include "manager/model/CProgramData.h"

class PromptWindow;

namespace platform {
class LongOperationMonitor;
}

// The main window as the application sees it while the window is open: the view the commands work on,
// where the reader threads report, the prompt the session puts up, the bar of the reader passes, and what
// the window does itself.
class ManagerWindow : public ManagerView, public CProgramNotify {
public:
    virtual PromptWindow& promptWindow() = 0;
    virtual platform::LongOperationMonitor& readerProgress() = 0;
    // From the thread whose exchange found the module gone: the window takes the news to its own thread.
    virtual void postConnectionLost() = 0;
    // The Exit command.
    virtual void closeWindow() = 0;
};

// The manager without its window: the application data with the module session, the dispatcher with every
// command's handler, and the connection. Made in one place from one bundle (main() and the tests'
// TestMainFrame), then given to the main window, which shows it from its construction to its destruction.
// A change of language makes both anew, so the new window starts with a fresh session.
class ManagerApplication {
public:
    // The parts must outlive the application.
    explicit ManagerApplication(const ManagerParts& parts);
    ~ManagerApplication();
    ManagerApplication(const ManagerApplication&) = delete;
    ManagerApplication& operator=(const ManagerApplication&) = delete;

    const ManagerParts& parts() const { return m_parts; }
    CAppSettings& settings() { return m_parts.settings; }
    const ManagerCommandTable& commandTable() const { return m_parts.commands; }
    CProgramData& data() { return m_data; }
    // Runs a command by its name, as a click on its tool does; false when it has no handler.
    bool run(const QString& name) { return m_commands.run(name); }
    ModuleConnector& connection() { return m_commands.connection(); }
    const ModuleConnector& connection() const { return m_commands.connection(); }
    ModuleCommands& moduleCommands() { return m_commands.moduleCommands(); }
    bool hasHandler(const QString& name) const { return m_commands.hasHandler(name); }

    // The window's constructor shows the application in it and its destructor takes it away again, after
    // the module is disconnected (the readers have stopped). Until then the commands see no selection and
    // the session's prompt, the readers' news and the passes' progress go nowhere.
    void attachWindow(ManagerWindow& window);
    void detachWindow();

private:
    // What the commands were given as their window: the attached one, else nothing selected.
    class AttachedView : public ManagerView {
    public:
        ManagerWindow* window = nullptr;

        int selectedGroup() const override;
        int selectedCommandRow() const override;
        QString commandLabel(int row) const override;
        void editLabel(int row) override;
        void setPendingRow(int row) override;
        void showModule() override;
        void refreshEnabling() override;
        void refreshLists() override;
        void flashRow(int row, bool success) override;
        void showActivity(const QString& text) override;
    };

    ManagerParts m_parts;
    AppModuleSettings m_moduleSettings{m_parts.settings};
    CProgramData m_data;
    AttachedView m_view;
    ManagerCommands m_commands;
};
