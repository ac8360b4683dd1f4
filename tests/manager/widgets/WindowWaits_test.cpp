// The window the manager's commands wait on, the Command Training dialog, gone each way it can go while the
// program runs as main() runs it: the wait ends, and the manager then saves (the chosen port) and exits.

#include "manager/LinkTestTiming.h"
#include "manager/app/AppFixture.h"
#include "manager/app/ApplicationLoop.h"
#include "manager/app/ManagerApplication.h"
#include "manager/app/ManagerCommandTable.h"
#include "manager/session/SessionFixture.h"
#include "manager/widgets/MainFrame.h"
#include "manager/widgets/ManagerDialogs.h"
#include "manager/widgets/SoundTableDlg.h"
#include "manager/widgets/VoiceCommandView.h"
#include "manager/widgets/VoiceGroupsView.h"
#include "platform/widgets/QtUserInterface.h"
#include "support/Watchdog.h"

#include <ModuleSimulator.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// PhaseButton is the one way that completes the training; the other four leave the command
// untrained.
enum class Way {
    PhaseButton,  // both phases, as the user who goes on
    CancelButton,
    Escape,
    CloseBox,
    OwnerCloses,  // the main window closes: the program ends every wait
};

struct Row {
    const char* name;
    Way way;
    int trainings;  // the command's trainings afterwards
};

// These serve both as rows in the window's lists and as indexes into the simulator's image.
constexpr int kGroup = 1;
constexpr int kCommand = 2;  // "STOP", untrained

class ManagerWindowWaitsTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(m_simulator.start()) << m_simulator.errorText();
        m_otherPort = addPort(QStringLiteral("ttyV2"));
        // The module's line is a pseudo-terminal outside the test's folder.
        m_modulePort = QString::fromStdString(m_simulator.portPath());
        m_ports.append(m_modulePort);
        // The old holder has to go first. A plain assignment would build the new one before
        // destroying the old, whose destructor could then undo the value just set.
        m_portsVariable.reset();
        m_portsVariable = std::make_unique<ScopedEnv>(platform::kExtraPortsVariable, m_ports.join(':').toUtf8());
        m_settings = std::make_unique<CAppSettings>(programPath());
        // The ports are listed only after the variable names both of them, since the module's port
        // is chosen from them next.
        m_settings->EnumPorts();
        ASSERT_TRUE(m_settings->SetComPort(m_modulePort));
    }

    void TearDown() override { m_simulator.stop(); }

    // Gives nullptr when no main window is visible, which is also how the test tells that a closed
    // one is gone.
    static CMainFrame* shownFrame()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = qobject_cast<CMainFrame*>(widget); frame && frame->isVisible())
                return frame;
        return nullptr;
    }

    void leave(CTrainingDlg* dialog, Way way)
    {
        switch (way) {
        case Way::PhaseButton:
            QTest::mouseClick(dialog->phaseButton(), Qt::LeftButton);
            break;
        case Way::CancelButton:
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
            break;
        case Way::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case Way::CloseBox:
            dialog->close();
            break;
        case Way::OwnerCloses:
            // Closes the main window while the dialog is still modal above it and the training
            // command has not yet returned.
            shownFrame()->close();
            break;
        }
    }

    // Connects, trains the command while a timer plays the user on each training dialog (the first is left
    // the row's way, a later one goes on with its Phase button), then chooses the other port and exits.
    void trainAndExit(CMainFrame& frame, const Row& row)
    {
        int dialogs = 0;
        // With an interval of 0 the timer fires whenever an event loop runs, the dialog's own
        // included. It has to play the user because triggering the training does not return before
        // the last dialog is gone.
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // No message box is expected. One that comes up is reported and dismissed, as it would
            // otherwise keep the run waiting.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                ADD_FAILURE() << "a box: " << qPrintable(box->text());
                box->reject();
                return;
            }
            auto* dialog = qobject_cast<CTrainingDlg*>(modal);
            if (!dialog || !dialog->isVisible() || !dialog->phaseButton()->isEnabled()
                || dialog->property("answered").toBool())
                return;
            // Marked before it is answered, so that a further tick does not answer the same dialog
            // twice. The mark sits on the dialog, so the second phase's dialog starts without it.
            dialog->setProperty("answered", true);
            if (dialogs++ == 0)
                leave(dialog, row.way);
            else
                QTest::mouseClick(dialog->phaseButton(), Qt::LeftButton);
        });
        user.start();

        frame.command(QStringLiteral("connect"))->trigger();
        ASSERT_TRUE(frame.isConnected());
        // The groups are read while events run, so the test waits for all of them and for the
        // sound table before it selects anything.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            CVoiceData& image = frame.programData().voiceData();
            return image.AreAllGroupsFullyRead() && image.groups[kSoundTableGroup].read;
        }));
        frame.groupView()->setCurrentItem(frame.groupView()->topLevelItem(kGroup));
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.commandView()->topLevelItem(kCommand) != nullptr; }));
        frame.commandView()->setCurrentItem(frame.commandView()->topLevelItem(kCommand));
        QAction* train = frame.command(QStringLiteral("trainCommand"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return train->isEnabled(); }));

        train->trigger();
        user.stop();
        // Going on with the Phase button brings one dialog for each of two phases and leaves two
        // trainings; any other way ends at the first dialog.
        EXPECT_EQ(dialogs, row.way == Way::PhaseButton ? 2 : 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(m_simulator.image().groups[kGroup][kCommand].trainings, row.trainings);
        // The window and its connection are already gone here, so there is no port left to choose
        // and no exit to trigger.
        if (row.way == Way::OwnerCloses) {
            EXPECT_FALSE(frame.isConnected());
            return;
        }

        // The menu lists the ports in the order of the settings, so a port's index is also that of
        // its action. An unknown port has index -1, for which value() gives a null pointer that
        // the next line catches.
        QAction* other = frame.portMenu()->actions().value(m_settings->Ports().indexOf(m_otherPort));
        ASSERT_NE(other, nullptr);
        other->trigger();
        EXPECT_EQ(setting(kComPortKey), m_otherPort);
        frame.command(QStringLiteral("exit"))->trigger();
    }

    modulesim::ModuleSimulator m_simulator;
    QString m_modulePort;
    QString m_otherPort;
    std::unique_ptr<CAppSettings> m_settings;
};

TEST_F(ManagerWindowWaitsTest, EveryWaitEndsHoweverItsWindowGoesAndTheManagerThenSavesAndExits)
{
    const Row rows[] = {
        {"training, Phase", Way::PhaseButton, 2},
        {"training, Cancel", Way::CancelButton, 0},
        {"training, Escape", Way::Escape, 0},
        {"training, close box", Way::CloseBox, 0},
        {"training, main window closes", Way::OwnerCloses, 0},
    };
    const LinkTiming timing = sessiontest::keptUpBy(m_simulator, linktest::fastTiming());
    platform::QtUserInterface ui;
    QtManagerDialogs dialogs(ui);
    QtSoundTableDialog soundTable(ui);
    const ManagerParts parts{*m_settings, timing, ui, dialogs, soundTable, managerCommandTable()};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh image with the command untrained, and from the module's
        // port, because the row before may have chosen the other one.
        m_simulator.setImage(modulesim::ModuleImage::sample());
        ASSERT_TRUE(m_settings->SetComPort(m_modulePort));
        // A wait that did not end would hang the whole run, so each row has a time limit.
        const Watchdog watchdog(std::chrono::seconds(120), row.name);
        bool ran = false;
        QByteArray placement;
        const int code = RunApplicationLoop(*m_settings, [&] {
            // Queued before the window exists and run once the event loop turns, by which time the
            // window should be shown.
            QTimer::singleShot(0, [&] {
                CMainFrame* frame = shownFrame();
                ran = frame != nullptr;
                if (!frame) {
                    // Without a window nothing would end the loop, so it is left with a code that
                    // fails the check below.
                    QCoreApplication::exit(-1);
                    return;
                }
                trainAndExit(*frame, row);
                // A step that failed leaves the window open: it ends here.
                if (CMainFrame* open = shownFrame())
                    open->close();
            });
            ManagerApplication manager(parts);
            return RunMainFrame(manager, ui, placement);
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(shownFrame(), nullptr);
    }
}

}  // namespace
