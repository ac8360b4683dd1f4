#pragma once

// The manager's main window: menus, toolbar with the port box and the progress bar, status bar, and the
// group and command lists side by side. It keeps the port list current; the module's exchanges run off the
// user-interface thread while the window paints.

#include "manager/app/CommandEnabling.h"
#include "manager/app/ManagerApplication.h"
#include "manager/widgets/QtPromptWindow.h"
#include "platform/widgets/ProgressBarMonitor.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <optional>

class CAppSettings;
class CVoiceCommandView;
class CVoiceGroupsView;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QScrollArea;
class QToolBar;

namespace platform {
class PortWatcher;
class QtUserInterface;
}  // namespace platform

// Shows the application it is given: builds its menus and toolbar from the command table and hands every
// triggered tool to the application by its name; what the commands need of the window they get through
// ManagerView.
class CMainFrame : public QMainWindow, private ManagerWindow {
    Q_OBJECT
public:
    explicit CMainFrame(ManagerApplication& application, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QComboBox* portBox() const { return m_portBox; }
    QMenu* portMenu() const { return m_portMenu; }
    QMenu* languageMenu() const { return m_languageMenu; }
    QMenu* setLanguageMenu() const { return m_setLanguageMenu; }
    QProgressBar* progressBar() const { return m_progressBar; }
    CVoiceGroupsView* groupView() const { return m_groupView; }
    CVoiceCommandView* commandView() const { return m_commandView; }
    QString commandPaneTitle() const;
    // The characters the last label edit refused and why, under the command list; hidden until then.
    QLabel* labelRefusal() const { return m_labelRefusal; }
    CProgramData& programData() { return m_app.data(); }
    bool isConnected() const { return m_app.connection().connected(); }
    int versionId() const { return m_app.connection().versionId(); }
    // The action of a command by its name ("connect", "addCommand", ...).
    QAction* command(const QString& name) const { return m_actions.value(name); }
    int builtinLanguage() const { return m_app.connection().builtinLanguage(); }
    int pendingRow() const { return m_pendingRow; }
    // What the enabling depends on, as the window stands.
    ManagerWindowState windowState() const;

    // Builds the port list anew, as a device change does a second later.
    void RescanPorts();

public Q_SLOTS:
    void OnConnect();
    void OnDisconnect();
    void OnSetLanguage(int language);

Q_SIGNALS:
    // The window has closed; the event loop should end with this code.
    void closed(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void OnReaderDone();
    void UpdateUIState();

private:
    // From the reader threads: handed to the user-interface thread, never waited for.
    void PostReaderDone() override;
    void PostReading(Reader reader, int group) override;
    void OnReading(int reader, int group);
    void postConnectionLost() override;
    PromptWindow& promptWindow() override { return m_prompt; }
    platform::LongOperationMonitor& readerProgress() override { return *m_progressMonitor; }
    void closeWindow() override { close(); }
    // The module is gone, by either road: the window disconnects once, when no box is up.
    void OnConnectionLost();
    // The work that waited for the boxes to close: a lost connection, then a label edit's end.
    void runDeferred();

    // ManagerView
    int selectedGroup() const override;
    int selectedCommandRow() const override;
    QString commandLabel(int row) const override;
    void editLabel(int row) override;
    void setPendingRow(int row) override { m_pendingRow = row; }
    void showModule() override;
    void refreshEnabling() override { UpdateUIState(); }
    void refreshLists() override { OnIdle(); }
    void flashRow(int row, bool success) override;
    void showActivity(const QString& text) override;
    void showIdleText();

    void createActions();
    void createMenus();
    void createToolBar();
    void createPortBox(QToolBar* bar);
    void createProgressBar(QToolBar* bar);
    void createPanes();
    void FillPortMenu();
    void FillPortCombo();
    void FillLanguageMenu();
    void FillSetLanguageMenu();
    void selectCurrentPort();
    void OnPortSelected(int index);
    void OnPortBoxSelected(int index);
    // Makes `name` the current port and keeps it in the settings file, telling when the file cannot keep it.
    void keepPort(const QString& name);
    // What the settings file could not read or keep before this window, told once.
    void tellSettingsFailures();
    void OnUILanguage(int index);
    void OnGroupSelected();
    void OnIdle();
    bool OnBeginLabelEdit(int row);
    void OnEndLabelEdit(int row, const QString& text);
    void showLabelRefusal(const QString& text);

    ManagerApplication& m_app;
    CAppSettings& m_settings;
    const ManagerCommandTable& m_table;
    QHash<QString, QAction*> m_actions;
    QtPromptWindow m_prompt{this};
    QMenu* m_portMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QMenu* m_setLanguageMenu = nullptr;
    QActionGroup* m_portGroup = nullptr;
    QActionGroup* m_languageGroup = nullptr;
    QActionGroup* m_setLanguageGroup = nullptr;
    QComboBox* m_portBox = nullptr;
    QProgressBar* m_progressBar = nullptr;
    std::unique_ptr<platform::ProgressBarMonitor> m_progressMonitor;  // the reader passes' progress
    QLabel* m_groupPaneTitle = nullptr;
    QLabel* m_commandPaneTitle = nullptr;
    QLabel* m_labelRefusal = nullptr;
    QScrollArea* m_labelRefusalArea = nullptr;  // holds the refusal, scrolling it where the window is too small
    CVoiceGroupsView* m_groupView = nullptr;
    CVoiceCommandView* m_commandView = nullptr;
    platform::PortWatcher* m_portWatcher = nullptr;
    QTimer m_idle;
    int m_exitCode = 0;
    int m_pendingRow = -1;
    // A label edit that ended while a box was up, renamed once it has closed.
    struct LabelCommit {
        int group = -1;
        int row = -1;
        QString label;
    };
    std::optional<LabelCommit> m_pendingCommit;
    // What the status bar shows when no menu or tool tells of itself: "Ready", or what the window does.
    QString m_activity;
    int m_reading[2] = {-1, -1};
};

// One main window of the application from its creation to the end of its event loop; returns the loop's
// exit code. The window takes the size and position kept in `placement` (from the window before a language
// change) and leaves its own there.
int RunMainFrame(ManagerApplication& application, platform::QtUserInterface& ui, QByteArray& placement);
