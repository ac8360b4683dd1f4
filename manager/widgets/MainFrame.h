#pragma once

// The manager's main window: menus, toolbar with the port box and the progress bar, status bar, and the
// group and command lists side by side. It connects to and disconnects from the module and keeps the
// port list current; the module's exchanges run off the user-interface thread while the window paints.

#include "manager/app/AppModuleSettings.h"
#include "manager/app/CommandEnabling.h"
#include "manager/app/ModuleCommands.h"
#include "manager/model/CProgramData.h"
#include "manager/widgets/ManagerDialogs.h"
#include "manager/widgets/QtPromptWindow.h"
#include "platform/widgets/QtUserInterface.h"

#include <QMainWindow>
#include <QTimer>
#include <memory>

class CAppSettings;
class CVoiceCommandView;
class CVoiceGroupsView;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;

namespace platform {
class PortWatcher;
}

class CMainFrame : public QMainWindow, private CProgramNotify, private ProgressBar {
    Q_OBJECT
public:
    // The timing is the pace of the link to the module (tests give a fast one). Tests also give the
    // message boxes and the manager's dialogs; the window's own are shown otherwise.
    explicit CMainFrame(CAppSettings& settings, QWidget* parent = nullptr, const LinkTiming& timing = {},
                        platform::UserInterface* ui = nullptr, ManagerDialogs* dialogs = nullptr);
    ~CMainFrame() override;

    QComboBox* portBox() const { return m_portBox; }
    QMenu* portMenu() const { return m_portMenu; }
    QMenu* languageMenu() const { return m_languageMenu; }
    QMenu* setLanguageMenu() const { return m_setLanguageMenu; }
    QProgressBar* progressBar() const { return m_progressBar; }
    CVoiceGroupsView* groupView() const { return m_groupView; }
    CVoiceCommandView* commandView() const { return m_commandView; }
    QString commandPaneTitle() const;
    CProgramData& programData() { return *m_programData; }
    bool isConnected() const { return m_connected; }
    int versionId() const { return m_versionId; }
    // The action of a command by its name ("connect", "addCommand", ...).
    QAction* command(const QString& name) const;
    int builtinLanguage() const { return m_builtinLanguage; }
    int pendingRow() const { return m_pendingRow; }
    // What the enabling depends on, as the window stands.
    ManagerWindowState windowState() const;

    // Builds the port list anew, as a device change does a second later.
    void RescanPorts();

public Q_SLOTS:
    void OnConnect();
    void OnDisconnect();
    void OnAddCommand();
    void OnInsertCommand();
    void OnRemoveCommand();
    void OnRenameCommand();
    void OnTrainCommand();
    void OnEraseTraining();
    void OnTestGroup();
    void OnResetAll();
    void OnPlaySound();
    void OnSetLanguage(int language);
    void OnAbout();

Q_SIGNALS:
    // The window has closed; the event loop should end with this code.
    void closed(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void OnUpdateSoundTable();
    void OnGenerateCode();
    void OnReaderDone();
    void UpdateUIState();

private:
    // From the reader threads: both are handed to the user-interface thread, never waited for.
    void PostReaderDone() override;
    void setProgress(int total, int position) override;

    QAction* addCommand(QMenu* menu, const QString& name, const char* text, const char* tip,
                        void (CMainFrame::*slot)());
    void createMenus();
    void createToolBar();
    void createPanes();
    void FillPortMenu();
    void FillPortCombo();
    void FillLanguageMenu();
    void FillSetLanguageMenu();
    void selectCurrentPort();
    void OnPortSelected(int index);
    void OnPortBoxSelected(int index);
    void OnUILanguage(int index);
    void OnGroupSelected();
    void OnIdle();
    bool OnBeginLabelEdit(int row);
    void OnEndLabelEdit(int row, const QString& text);

    CAppSettings& m_settings;
    AppModuleSettings m_moduleSettings{m_settings};
    // Owns the boxes and dialogs when no other window is active.
    platform::QtUserInterface m_qtUi;
    platform::UserInterface& m_ui;
    QtManagerDialogs m_qtDialogs{m_qtUi, this};
    ManagerDialogs& m_dialogs;
    std::unique_ptr<CProgramData> m_programData;
    std::unique_ptr<ModuleCommands> m_commands;
    QtPromptWindow m_prompt{this};
    QMenu* m_portMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QMenu* m_setLanguageMenu = nullptr;
    QActionGroup* m_portGroup = nullptr;
    QActionGroup* m_languageGroup = nullptr;
    QActionGroup* m_setLanguageGroup = nullptr;
    QComboBox* m_portBox = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_groupPaneTitle = nullptr;
    QLabel* m_commandPaneTitle = nullptr;
    CVoiceGroupsView* m_groupView = nullptr;
    CVoiceCommandView* m_commandView = nullptr;
    platform::PortWatcher* m_portWatcher = nullptr;
    QTimer m_idle;
    int m_exitCode = 0;
    bool m_connected = false;
    int m_versionId = -1;
    int m_builtinLanguage = 0;
    int m_pendingRow = -1;
};
