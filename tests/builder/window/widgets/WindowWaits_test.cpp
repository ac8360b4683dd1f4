// Every window a builder command waits on, gone each way it can go: the wait ends (or, where the window's
// rules keep it, the window stays and its button still ends it), and the builder then saves and exits.

#include "builder/document/ProjectCommands.h"
#include "builder/encoding/widgets/QtCompressDialogs.h"
#include "builder/encoding/widgets/QtLipSyncDialogs.h"
#include "builder/soundtable/widgets/BuildLogWindow.h"
#include "builder/soundtable/widgets/DownloadWindow.h"
#include "builder/window/BuilderApplication.h"
#include "builder/window/widgets/MainWindow.h"
#include "platform/widgets/LongOperationWindow.h"
#include "support/BuilderTestPlaces.h"
#include "support/ExampleCopy.h"
#include "support/PrintQString.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedEncodingDialogs.h"
#include "support/ScriptedHousekeepingDialogs.h"
#include "support/ScriptedPlayback.h"
#include "support/ScriptedSoundDialogs.h"
#include "support/ScriptedUserInterface.h"
#include "support/ScriptedWindowDialogs.h"
#include "support/Watchdog.h"

#include <BoardSimulator.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using platform::LongOperationWindow;

// The Build Options dialog answered OK as it stands; the log is the program's own window.
class OkBuildDialogs : public BuildDialogs {
public:
    explicit OkBuildDialogs(QWidget* owner) : m_log(BuildLogWindowConfig(), owner) {}
    BuildOptionsResult buildOptions(const BuildOptionsInput& input) override
    {
        return {BuildDialogButton::Ok, input.values};
    }
    platform::LongOperationMonitor& buildLog() override { return m_log; }

private:
    platform::QtLongOperation m_log;
};

// The builder as TestBuilderWith<MainWindow> composes it, except that the windows a command waits on are
// the program's own, over the real main window.
struct WaitingBuilder {
    explicit WaitingBuilder(SettingsPlaces places)
        : application({builderState, view, events, ui, windowDialogs, soundDialogs, encodingDialogs, compressDialogs,
                       buildDialogs, housekeepingDialogs, downloadWindow, lipSyncDialogs, playbackDialogs, player},
                      std::move(places))
    {
    }

    BuilderState builderState;
    WindowEvents events;
    MainWindow view{builderState, events};
    platform::ScriptedUserInterface ui;
    ScriptedWindowDialogs windowDialogs;
    ScriptedSoundDialogs soundDialogs;
    ScriptedEncodingDialogs encodingDialogs;
    QtCompressDialogs compressDialogs{&view};
    OkBuildDialogs buildDialogs{&view};
    ScriptedHousekeepingDialogs housekeepingDialogs;
    platform::QtLongOperation downloadWindow{DownloadWindowConfig(), &view};
    QtLipSyncDialogs lipSyncDialogs{compressDialogs, &view};
    ScriptedWavePlayer player;
    ScriptedPlaybackDialogs playbackDialogs{player};
    BuilderApplication application;
};

enum class Waiting {
    DemoQuestion,  // "Proceed to next file?" between two sounds of Run Sync Demo
    CompressEnd,   // frmCompress at the end of Compress, waiting for OK
    BuildEnd,      // frmBuild at the end of Build, waiting for OK
    DownloadEnd,   // frmDownload at the end of Download, waiting for OK
};

enum class Way {
    Button,        // the window's own button: Next, or OK
    CancelButton,  // the demo's Cancel
    Escape,
    CloseBox,     // a close event, as the window manager's close box sends
    OwnerCloses,  // the main window's close box
};

struct Row {
    const char* name;
    Waiting waiting;
    Way way;
    bool windowStays;  // the window's rules keep it: it waits on until its button
    int demoRuns;      // the lip-sync utility's demo runs
};

class WindowWaitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_root.setPath(m_folder.path());
        ASSERT_TRUE(CopyExampleWithStandIns(m_root));
        m_current = QDir::currentPath();
    }

    void TearDown() override { QDir::setCurrent(m_current); }

    // A builder started as the user starts it, with the example project open.
    void startWithExample()
    {
        m_builder = std::make_unique<WaitingBuilder>(builderPlacesIn(m_folder));
        ASSERT_TRUE(m_builder->application.startUp({}, m_folder.path(), QUuid::createUuid().toString()));
        m_project = m_root.filePath(QStringLiteral("Demo.vtp"));
        ASSERT_TRUE(OpenProject(state(), m_builder->ui, m_builder->view, m_builder->housekeepingDialogs, m_project));
        m_builder->ui.clear();
    }

    BuilderState& state() { return m_builder->application.state(); }
    MainWindow& window() { return m_builder->view; }

    template <class T> T* child(const char* name) { return window().findChild<T*>(QLatin1String(name)); }

    // The window the row's command waits on, while it waits there; null otherwise.
    QWidget* waitingWindow(Waiting waiting)
    {
        switch (waiting) {
        case Waiting::DemoQuestion: {
            auto* demo = child<QDialog>("frmLipSync");
            auto* next = demo ? demo->findChild<QPushButton*>(QStringLiteral("cmdNext")) : nullptr;
            return next && next->isEnabled() && demo->isVisible() ? demo : nullptr;
        }
        case Waiting::CompressEnd:
            return endedLog("frmCompress");
        case Waiting::BuildEnd: {
            LongOperationWindow* log = child<LongOperationWindow>("frmBuild");
            return log && log->isVisible() && log->button()->isVisible() ? log : nullptr;
        }
        case Waiting::DownloadEnd: {
            LongOperationWindow* log = child<LongOperationWindow>("frmDownload");
            return log && log->isVisible() && log->button()->text() == QStringLiteral("&OK") ? log : nullptr;
        }
        }
        return nullptr;
    }

    LongOperationWindow* endedLog(const char* name)
    {
        LongOperationWindow* log = child<LongOperationWindow>(name);
        return log && log->isVisible() && log->hasEnded() ? log : nullptr;
    }

    // The button that answers the row's window as the user who goes on.
    static QPushButton* goOnButton(QWidget* waiting)
    {
        if (auto* log = qobject_cast<LongOperationWindow*>(waiting))
            return log->button();
        return waiting->findChild<QPushButton*>(QStringLiteral("cmdNext"));
    }

    void leave(QWidget* waiting, Way way)
    {
        switch (way) {
        case Way::Button:
            QTest::mouseClick(goOnButton(waiting), Qt::LeftButton);
            break;
        case Way::CancelButton:
            QTest::mouseClick(waiting->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            break;
        case Way::Escape:
            QTest::keyClick(waiting, Qt::Key_Escape);
            break;
        case Way::CloseBox:
            waiting->close();
            break;
        case Way::OwnerCloses:
            window().close();
            break;
        }
    }

    // Runs the command while a timer plays the user: the batch a build runs first is answered OK, and the
    // row's window, once it waits, is left the row's way. A wait that goes on after its window went is
    // told and then answered from its button, so that the test goes on.
    void runCommand(const QString& name, const Row& row)
    {
        QPointer<QWidget> left;
        bool wentOnAfterLeaving = false;
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (left) {
                // The turn after the user left the window: is its wait still running?
                const bool stillWaiting = row.waiting == Waiting::DemoQuestion
                                              ? left->findChild<QPushButton*>(QStringLiteral("cmdNext"))->isEnabled()
                                              : true;
                if (stillWaiting) {
                    wentOnAfterLeaving = true;
                    goOnButton(left)->click();
                }
                left = nullptr;
                return;
            }
            if (row.waiting != Waiting::CompressEnd) {
                if (LongOperationWindow* batch = endedLog("frmCompress")) {
                    batch->button()->click();
                    return;
                }
            }
            if (!m_leftOnce) {
                if (QWidget* waiting = waitingWindow(row.waiting)) {
                    m_leftOnce = true;
                    left = waiting;
                    leave(waiting, row.way);
                }
            }
        });
        user.start();
        QAction* command = window().action(name);
        ASSERT_TRUE(command->isEnabled()) << qPrintable(name);
        {
            const Watchdog watchdog(std::chrono::seconds(120), row.name);
            command->trigger();
        }
        user.stop();
        EXPECT_TRUE(m_leftOnce) << "the window never waited";
        EXPECT_EQ(wentOnAfterLeaving, row.windowStays) << (row.windowStays ? "the window went" : "the wait went on");
    }

    // The user's own change to the project, which the save must keep.
    void changeProjectDescription()
    {
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        window().projectBox()->setFocus();
        QTest::keyClicks(window().projectBox(), QStringLiteral(" waits"));
        ASSERT_TRUE(isSet(state().Project.ProjectModified()));
        window().fileList()->setFocus();
    }

    void expectSavesAndExits()
    {
        EXPECT_FALSE(isSet(state().CommandBusy));
        EXPECT_TRUE(window().isVisible());
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(isSet(state().Project.ProjectModified()));
        QFile saved(m_project);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().contains(" waits"));

        QSignalSpy unloaded(&window(), &MainWindow::unloaded);
        window().action(QStringLiteral("Exit"))->trigger();  // File > Exit
        EXPECT_EQ(unloaded.count(), 1);
        EXPECT_FALSE(window().isVisible());
    }

    QTemporaryDir m_folder;
    QDir m_root;
    ScopedEnv m_bin{"PHONASET4_BIN", m_folder.filePath(QStringLiteral("bin")).toUtf8()};
    QString m_current;
    QString m_project;
    bool m_leftOnce = false;
    std::unique_ptr<WaitingBuilder> m_builder;
};

TEST_F(WindowWaitsTest, EveryWaitEndsHoweverItsWindowGoesAndTheBuilderThenSavesAndExits)
{
    const Row rows[] = {
        {"demo, Next", Waiting::DemoQuestion, Way::Button, false, 2},
        {"demo, Cancel", Waiting::DemoQuestion, Way::CancelButton, false, 1},
        {"demo, Escape", Waiting::DemoQuestion, Way::Escape, false, 1},
        {"demo, close box", Waiting::DemoQuestion, Way::CloseBox, false, 1},
        {"demo, main window closes", Waiting::DemoQuestion, Way::OwnerCloses, false, 1},
        {"compress log, OK", Waiting::CompressEnd, Way::Button, false, 0},
        {"compress log, Escape", Waiting::CompressEnd, Way::Escape, true, 0},
        {"compress log, close box", Waiting::CompressEnd, Way::CloseBox, true, 0},
        {"compress log, main window closes", Waiting::CompressEnd, Way::OwnerCloses, false, 0},
        {"build log, OK", Waiting::BuildEnd, Way::Button, false, 0},
        {"build log, Escape", Waiting::BuildEnd, Way::Escape, false, 0},
        {"build log, close box", Waiting::BuildEnd, Way::CloseBox, false, 0},
        {"build log, main window closes", Waiting::BuildEnd, Way::OwnerCloses, false, 0},
        {"download, OK", Waiting::DownloadEnd, Way::Button, false, 0},
        {"download, Escape", Waiting::DownloadEnd, Way::Escape, false, 0},
        {"download, close box", Waiting::DownloadEnd, Way::CloseBox, false, 0},
        {"download, main window closes", Waiting::DownloadEnd, Way::OwnerCloses, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_leftOnce = false;
        startWithExample();
        if (HasFatalFailure())
            return;
        const QString demoRecord = m_folder.filePath(QStringLiteral("labrix.txt"));
        QFile::remove(demoRecord);
        const ScopedEnv recording("LABRIX_RECORD", demoRecord.toLocal8Bit());
        changeProjectDescription();
        std::unique_ptr<boardsim::BoardSimulator> board;
        QString command;
        switch (row.waiting) {
        case Waiting::DemoQuestion:
            // Two sounds with lip-sync data: the demo asks between them.
            for (int i = 1; i <= 2; ++i) {
                const QString sync = m_root.filePath(QStringLiteral("sound%1.sync").arg(i));
                QFile file(sync);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("config::\n");
                state().Project.editSound(i)->SyncName = sync;
            }
            command = QStringLiteral("SyncDemo");
            break;
        case Waiting::CompressEnd:
            command = QStringLiteral("Compress");
            break;
        case Waiting::BuildEnd:
            // The build first asks to compress the sounds it needs.
            m_builder->ui.answerMessage(platform::MessageAnswer::Yes);
            command = QStringLiteral("Build");
            break;
        case Waiting::DownloadEnd: {
            board = std::make_unique<boardsim::BoardSimulator>(boardsim::BoardModel::of(2, 1, 0xDA));
            ASSERT_TRUE(board->start());
            QFile object(m_root.filePath(QStringLiteral("DEMO.mco")));
            ASSERT_TRUE(object.open(QIODevice::WriteOnly));
            object.write(QByteArray(3000, '\x3C'));
            object.close();
            state().Settings.KT7Path = m_root.filePath(QStringLiteral("kt7"));
            ASSERT_TRUE(m_root.mkpath(QStringLiteral("kt7/bin/ph4")));
            QFile player(state().Settings.KT7Path + QStringLiteral("/bin/ph4/EVALPLAY.HEX"));
            ASSERT_TRUE(player.open(QIODevice::WriteOnly));
            player.write(":00000001FF\r\n");
            player.close();
            state().Settings.ComPort = 4;
            state().Settings.ComDevices[4] = QString::fromStdString(board->portPath());
            state().Project.markBuilt();
            command = QStringLiteral("Download");
            break;
        }
        }
        m_builder->application.refresh();
        // Two speech sounds, as a user picks them.
        window().setRowSelected(1, true);
        window().setRowSelected(2, true);

        runCommand(command, row);

        if (row.waiting == Waiting::DemoQuestion) {
            QFile record(demoRecord);
            ASSERT_TRUE(record.open(QIODevice::ReadOnly));
            EXPECT_EQ(record.readAll().count("-demo"), row.demoRuns);
        }
        if (row.waiting == Waiting::DownloadEnd) {
            EXPECT_TRUE(isSet(state().BoardLoaded));
        }
        for (const char* name : {"frmLipSync", "frmCompress", "frmBuild", "frmDownload"}) {
            auto* left = child<QWidget>(name);
            EXPECT_TRUE(!left || !left->isVisible()) << name;
        }
        expectSavesAndExits();
        m_builder.reset();
        QDir::setCurrent(m_current);
    }
}

}  // namespace
