#pragma once

// The manager's main window. This is its frame so far: the Port and Language
// menus, the port box on the toolbar, the status bar and the two panes; the
// module commands and the group and command lists come in later.

#include "manager/app/AppModuleSettings.h"
#include "manager/model/CProgramData.h"
#include "platform/widgets/QtUserInterface.h"

#include <QMainWindow>

class CAppSettings;
class QActionGroup;
class QComboBox;
class QMenu;
class QTreeWidget;

namespace platform {
class PortWatcher;
}

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CAppSettings& settings, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QComboBox* portBox() const { return m_portBox; }
    QMenu* portMenu() const { return m_portMenu; }
    QMenu* languageMenu() const { return m_languageMenu; }
    CProgramData& programData() { return m_programData; }

    // Builds the port list anew, as a device change does a second later.
    void RescanPorts();

Q_SIGNALS:
    // The window has closed; the event loop should end with this code.
    void closed(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createToolBar();
    void FillPortMenu();
    void FillPortCombo();
    void FillLanguageMenu();
    void selectCurrentPort();
    void OnPortSelected(int index);
    void OnPortBoxSelected(int index);
    void OnUILanguage(int index);

    CAppSettings& m_settings;
    AppModuleSettings m_moduleSettings{m_settings};
    // Owns the boxes and dialogs when no other window is active.
    platform::QtUserInterface m_ui;
    CProgramData m_programData{m_moduleSettings, m_ui};
    QMenu* m_portMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QActionGroup* m_portGroup = nullptr;
    QActionGroup* m_languageGroup = nullptr;
    QComboBox* m_portBox = nullptr;
    QTreeWidget* m_groupView = nullptr;
    QTreeWidget* m_commandView = nullptr;
    platform::PortWatcher* m_portWatcher = nullptr;
    int m_exitCode = 0;
};
