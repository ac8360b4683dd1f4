#pragma once

// The manager's application and its main window assembled as the program's main() assembles them, for
// every test that drives one: the test's settings and link timing, and either the real boxes and dialogs or
// scripted ones.

#include "manager/app/ManagerApplication.h"
#include "manager/app/ManagerCommandTable.h"
#include "manager/link/LinkTiming.h"
#include "manager/widgets/MainFrame.h"
#include "manager/widgets/ManagerDialogs.h"
#include "manager/widgets/SoundTableDlg.h"
#include "platform/PortList.h"
#include "platform/widgets/QtUserInterface.h"
#include "support/ScriptedManagerDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <memory>
#include <vector>

class TestMainFrame {
public:
    // With the real boxes and dialogs.
    explicit TestMainFrame(CAppSettings& settings, LinkTiming timing = {},
                           int portRescanDelayMs = platform::PortWatcher::kRescanDelayMs)
        : m_timing(std::move(timing)),
          m_application(std::make_unique<ManagerApplication>(ManagerParts{
              settings, m_timing, m_qtUi, m_qtDialogs, m_qtSoundTable, managerCommandTable(), portRescanDelayMs})),
          m_frame(std::make_unique<CMainFrame>(*m_application))
    {
        m_qtUi.setMainWindow(m_frame.get());
    }

    // With scripted boxes and dialogs; the Build Sound Table dialog is cancelled.
    TestMainFrame(CAppSettings& settings, LinkTiming timing, platform::ScriptedUserInterface& ui,
                  ScriptedManagerDialogs& dialogs)
        : m_timing(std::move(timing)),
          m_application(std::make_unique<ManagerApplication>(
              ManagerParts{settings, m_timing, ui, dialogs, m_cancelledSoundTable, managerCommandTable()})),
          m_frame(std::make_unique<CMainFrame>(*m_application))
    {
    }

    CMainFrame& frame() { return *m_frame; }
    CMainFrame& operator*() { return *m_frame; }
    CMainFrame* operator->() { return m_frame.get(); }

private:
    class CancelledSoundTable : public SoundTableDialog {
    public:
        SoundTableClose run(const SoundTableSetup& setup) override
        {
            setups.push_back(setup);
            return SoundTableClose::Cancel;
        }
        std::vector<SoundTableSetup> setups;
    };

    LinkTiming m_timing;
    platform::QtUserInterface m_qtUi;
    QtManagerDialogs m_qtDialogs{m_qtUi};
    QtSoundTableDialog m_qtSoundTable{m_qtUi};
    CancelledSoundTable m_cancelledSoundTable;
    // The window goes before the application it shows.
    std::unique_ptr<ManagerApplication> m_application;
    std::unique_ptr<CMainFrame> m_frame;
};
