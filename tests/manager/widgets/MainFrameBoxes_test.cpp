// A label edit that a message box ends, and a module that goes away, with the real boxes: the window never
// hangs, and ends in a state the user can go on from.

#include "manager/LinkTestTiming.h"
#include "manager/app/ProgramSettings.h"
#include "manager/model/ReaderFixture.h"
#include "manager/session/SessionFixture.h"
#include "manager/session/UiThreadWait.h"
#include "manager/widgets/MainFrame.h"
#include "manager/widgets/VoiceCommandView.h"
#include "manager/widgets/VoiceGroupsView.h"
#include "platform/PortList.h"
#include "support/ScopedEnv.h"
#include "support/TestMainFrame.h"
#include "support/Watchdog.h"

#include <ModuleSimulator.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using modulesim::Fault;
using namespace std::chrono_literals;

// Answers every message box that comes up, as a user would, and notes what each said.
class BoxAnswerer {
public:
    BoxAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_answered.data())
                return;
            texts.append(box->text());
            insideAWait.append(uiThreadAwaitsWork());
            m_answered = box;
            box->done(QMessageBox::Ok);
        });
        m_timer.start(20);
    }

    QStringList texts;
    // Each box came up while the window waited for an operation's thread, inside that wait's event loop.
    QList<bool> insideAWait;

private:
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;  // a later box may take the same address
};

// The module's port as a link, as udev makes for an adapter, and listed among the ports: a pseudo-terminal's
// own number may be taken again at once by another program, while the link goes for good when the device is
// unplugged.
class LinkedPort {
public:
    explicit LinkedPort(CAppSettings& settings) : m_settings(settings) { EXPECT_TRUE(m_settings.SetComPort(m_path)); }

    const QString& path() const { return m_path; }
    // Links the port to the module's pseudo-terminal and lists the ports again.
    bool plug(const std::string& target)
    {
        QFile::remove(m_path);
        const bool linked = QFile::link(QString::fromStdString(target), m_path);
        m_settings.EnumPorts();
        return linked;
    }
    void unplug() { QFile::remove(m_path); }

private:
    CAppSettings& m_settings;
    QTemporaryDir m_links;
    QString m_path = m_links.filePath(QStringLiteral("ttyModule"));
    ScopedEnv m_listed{platform::kExtraPortsVariable, m_path.toUtf8()};
};

// Returns once the window's idle work has run again after everything posted to it so far: the lists'
// refresh, then the work deferred until no box is up and nothing runs (a label edit's rename, a lost
// connection's report). The refresh puts back a group row the test marked, and whatever the deferred work
// shows has been answered when the tick that ran it is over. Only where no reader runs any more, whose news
// also refreshes the lists.
bool idleWorkRanAgain(CMainFrame& frame)
{
    QCoreApplication::sendPostedEvents();
    QTreeWidgetItem* row = frame.groupView()->topLevelItem(0);
    if (!row)
        return false;
    const QString marked = QStringLiteral("(marked)");
    row->setText(CVoiceGroupsView::CommandsColumn, marked);
    frame.programData().voiceData().groups[0].changed = true;
    return QTest::qWaitFor([&] { return row->text(CVoiceGroupsView::CommandsColumn) != marked; }, 30000);
}

class MainFrameBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Group 1 first, then many more commands for the command reader to work on, each read a little late.
        simulator.setImage(readertest::fullImage(15, 20));
        ASSERT_TRUE(simulator.start()) << simulator.errorText();
        ASSERT_TRUE(testSettings.settings.SetComPort(QString::fromStdString(simulator.portPath())));
    }

    int commandsWithLetter(char letter) const
    {
        int count = 0;
        for (const auto& command : simulator.commands())
            count += command[0] == std::uint8_t(letter);
        return count;
    }

    // Connected, group 1 read and shown, and the label edit of its first row open with "XY" typed, while the
    // command reader still reads the other groups.
    QLineEdit* connectAndEdit(CMainFrame& frame)
    {
        frame.show();
        QApplication::setActiveWindow(&frame);
        frame.OnConnect();
        EXPECT_TRUE(frame.isConnected());
        simulator.addFault(Fault::delay('p', 15, -1));
        frame.groupView()->setCurrentItem(frame.groupView()->topLevelItem(1));
        // The user clicks the first row until Rename Command is offered.
        const auto firstRowSelected = [&] {
            if (QTreeWidgetItem* first = frame.commandView()->topLevelItem(0)) {
                frame.commandView()->clearSelection();
                frame.commandView()->setCurrentItem(first);
            }
            return frame.command("renameCommand")->isEnabled();
        };
        if (!QTest::qWaitFor(firstRowSelected, 20000)) {
            ADD_FAILURE() << "Rename Command never enabled";
            return nullptr;
        }
        frame.command("renameCommand")->trigger();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor) {
            ADD_FAILURE() << "no label edit has the focus";
            return nullptr;
        }
        editor->selectAll();
        QTest::keyClicks(editor, "xy");
        EXPECT_LT(commandsWithLetter('p'), 300) << "the reader is still at work";
        return editor;
    }

    QString label(CMainFrame& frame, int g, int k)
    {
        CVoiceCommand& entry = frame.programData().voiceData().groups[g].entries[k];
        RecordLock lock(entry.guard);
        return entry.label;
    }

    modulesim::ModuleSimulator simulator;
    apptest::ProgramSettings testSettings;
};

TEST_F(MainFrameBoxesTest, AnEditEndedByAReadersBoxRenamesOnceTheBoxHasClosed)
{
    const Watchdog watchdog(90s, "a label edit ended by a reader's box");
    TestMainFrame window(testSettings.settings, sessiontest::keptUpBy(simulator, linktest::fastTiming(nullptr, 5ms)));
    CMainFrame& frame = *window;
    QLineEdit* editor = connectAndEdit(frame);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(commandsWithLetter('n'), 0);

    // The next read gets no answer: the reader's box takes the focus, which ends the edit.
    BoxAnswerer answerer;
    simulator.clearFaults();
    simulator.addFault(Fault::silence('p'));

    ASSERT_TRUE(QTest::qWaitFor([&] { return commandsWithLetter('n') == 1; }, 30000))
        << answerer.texts.join(" | ").toStdString();

    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts[0].startsWith("Could not read command ")) << answerer.texts[0].toStdString();

    EXPECT_EQ(label(frame, 1, 0), "XY");
    // The window goes on: the next pass reads the rest, and the module disconnects.
    frame.OnDisconnect();
    EXPECT_FALSE(frame.isConnected());
    EXPECT_TRUE(frame.command("connect")->isEnabled());
}

TEST_F(MainFrameBoxesTest, ADisconnectFromASilentModuleWithAnEditOpenEndsDisconnected)
{
    const Watchdog watchdog(90s, "a disconnect from a silent module with a label edit open");
    TestMainFrame window(testSettings.settings, sessiontest::keptUpBy(simulator, linktest::fastTiming(nullptr, 5ms)));
    CMainFrame& frame = *window;
    ASSERT_NE(connectAndEdit(frame), nullptr);

    // The module answers no command from now on, and the user disconnects while the reader waits on one. Gone
    // silent at just any moment, the module might leave a reply's values unsent, which some reads report as an
    // unexpected reply, or leave the reader between two reads, where it stops without failing.
    auto unanswered = std::make_shared<std::promise<void>>();
    auto once = std::make_shared<std::once_flag>();
    std::future<void> silenced = unanswered->get_future();
    simulator.setObserver([unanswered, once](const std::vector<std::uint8_t>&, const modulesim::Reply& reply) {
        // Every command the readers send has a reply letter: none means the module let it go unanswered.
        if (reply.letter == 0)
            std::call_once(*once, [&] { unanswered->set_value(); });
    });
    simulator.clearFaults();
    simulator.addFault(Fault::silence(0, -1));
    ASSERT_EQ(silenced.wait_for(30s), std::future_status::ready) << "the reader sent no command";
    BoxAnswerer answerer;
    frame.OnDisconnect();

    EXPECT_FALSE(frame.isConnected());
    EXPECT_EQ(frame.programData().voiceModule().currentProxy(), nullptr);
    // The reader's failure, then leaving control mode; the edit, ended by the first box, renames nothing
    // on a module that is no longer connected.
    ASSERT_GE(answerer.texts.size(), 2) << answerer.texts.join(" | ").toStdString();
    EXPECT_TRUE(answerer.texts.front().startsWith("Could not read ")) << answerer.texts[0].toStdString();
    EXPECT_TRUE(answerer.texts.back().startsWith("Could not leave control mode."))
        << answerer.texts.back().toStdString();
    ASSERT_TRUE(idleWorkRanAgain(frame));
    EXPECT_EQ(commandsWithLetter('n'), 0);
    EXPECT_NE(label(frame, 1, 0), "XY");

    // The window is usable: the module answers again and connects.
    simulator.clearFaults();
    frame.OnConnect();
    EXPECT_TRUE(frame.isConnected());
    frame.OnDisconnect();
}

TEST_F(MainFrameBoxesTest, AModuleThatGoesAwayMidReadIsToldOnceAndDisconnects)
{
    const Watchdog watchdog(60s, "a module going away while connected");
    TestMainFrame window(testSettings.settings, sessiontest::keptUpBy(simulator, linktest::fastTiming(nullptr, 5ms)));
    CMainFrame& frame = *window;
    frame.show();
    frame.OnConnect();
    ASSERT_TRUE(frame.isConnected());
    simulator.addFault(Fault::delay('p', 15, -1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commandsWithLetter('p') >= 3; }));

    BoxAnswerer answerer;
    simulator.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.isConnected(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }));
    ASSERT_TRUE(idleWorkRanAgain(frame));

    EXPECT_EQ(answerer.texts,
              QStringList{"The connection to the module on " + testSettings.settings.GetComPort() + " was lost."});
    EXPECT_EQ(frame.programData().voiceModule().currentProxy(), nullptr);
    EXPECT_TRUE(frame.command("connect")->isEnabled());
    EXPECT_FALSE(frame.command("disconnect")->isEnabled());
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Ready");
    // The lists stay as a disconnect leaves them.
    EXPECT_EQ(frame.groupView()->topLevelItem(1)->text(CVoiceGroupsView::CommandsColumn), "20");
}

TEST_F(MainFrameBoxesTest, TheConnectedPortLeavingTheSystemDisconnects)
{
    const Watchdog watchdog(60s, "the connected port leaving the system");
    LinkedPort port(testSettings.settings);
    ASSERT_TRUE(port.plug(simulator.portPath()));
    TestMainFrame window(testSettings.settings, sessiontest::keptUpBy(simulator, linktest::fastTiming(nullptr, 5ms)),
                         10);
    CMainFrame& frame = *window;
    frame.show();
    ASSERT_GE(frame.portBox()->findText(testSettings.settings.GetComPort()), 0);
    frame.OnConnect();
    ASSERT_TRUE(frame.isConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.programData().voiceData().AreAllGroupsFullyRead(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.statusBar()->currentMessage() == "Ready"; }, 30000));

    // No exchange is running: only the port list tells that the device has gone.
    BoxAnswerer answerer;
    port.unplug();
    simulator.stop();
    frame.RescanPorts();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.texts.isEmpty(); }));
    ASSERT_TRUE(idleWorkRanAgain(frame));
    EXPECT_EQ(answerer.texts,
              QStringList{"The connection to the module on " + testSettings.settings.GetComPort() + " was lost."});
    EXPECT_FALSE(frame.isConnected());
    EXPECT_EQ(frame.portBox()->findText(testSettings.settings.GetComPort()), -1);
    EXPECT_TRUE(frame.portBox()->isEnabled());
}

TEST_F(MainFrameBoxesTest, AReadersFailureWhileALostConnectionClosesShowsAfterThePortIsClosed)
{
    const Watchdog watchdog(60s, "a reader's failure while a lost connection closes");
    LinkedPort port(testSettings.settings);
    ASSERT_TRUE(port.plug(simulator.portPath()));
    // Replies may take 30 units of 20 ms: the window hears of the loss while the reader still waits.
    TestMainFrame window(testSettings.settings, sessiontest::keptUpBy(simulator, linktest::fastTiming(nullptr, 20ms)),
                         std::numeric_limits<int>::max());
    CMainFrame& frame = *window;
    frame.show();
    // The fourth read gets no answer, and the port leaves the system while the reader waits for it. (Told so
    // before the reader starts: it may read every command before the test has seen three reads.)
    simulator.addFault(Fault::silence('p').after(3));
    frame.OnConnect();
    ASSERT_TRUE(frame.isConnected());

    BoxAnswerer answerer;
    ASSERT_TRUE(QTest::qWaitFor([&] { return commandsWithLetter('p') >= 4; }));
    port.unplug();
    frame.RescanPorts();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.isConnected() && !QApplication::activeModalWidget(); }));
    // Nothing more comes once the port has been closed and the boxes are shown.
    QCoreApplication::sendPostedEvents();

    // The reader's failure first, then the lost connection, each on its own once the port was closed.
    ASSERT_EQ(answerer.texts.size(), 2) << answerer.texts.join(" | ").toStdString();
    EXPECT_TRUE(answerer.texts[0].startsWith("Could not read command ")) << answerer.texts[0].toStdString();
    EXPECT_EQ(answerer.texts[1], "The connection to the module on " + port.path() + " was lost.");
    EXPECT_EQ(answerer.insideAWait, (QList<bool>{false, false}));
    EXPECT_FALSE(frame.isConnected());
    EXPECT_EQ(frame.programData().voiceModule().currentProxy(), nullptr);
}

// The two roads by which the window hears that the module went, in the orders they can come in.
enum class Roads {
    PortFirst,         // the port list goes first; the reader's failure is found while the window waits for it
    PortBeforeReport,  // the reader found the loss, but the port list goes before its report arrives
    ReportFirst,       // the reader's report is handled, then the port list goes
};

TEST(MainFrameLostConnection, AModuleLostByBothRoadsAtOnceIsToldOnceAndTheWindowGoesOn)
{
    const Watchdog watchdog(120s, "a module lost by both roads at once");
    apptest::ProgramSettings testSettings;
    // One port path, as udev keeps for an adapter, that each round links to a new module.
    LinkedPort port(testSettings.settings);
    // Each round's module catches up in the link's pauses while it is the one plugged in.
    std::atomic<modulesim::ModuleSimulator*> plugged = nullptr;
    const LinkTiming timing = linktest::keptUp(linktest::fastTiming(nullptr, 5ms), [&plugged] {
        if (modulesim::ModuleSimulator* simulator = plugged)
            simulator->catchUp();
    });
    // The port list is read again only when the test says: the test chooses the roads' order.
    TestMainFrame window(testSettings.settings, timing, std::numeric_limits<int>::max());
    CMainFrame& frame = *window;
    frame.show();
    BoxAnswerer answerer;
    const QString lostText = "The connection to the module on " + port.path() + " was lost.";
    const auto reads = [](const modulesim::ModuleSimulator& simulator) {
        int count = 0;
        for (const auto& command : simulator.commands())
            count += command[0] == std::uint8_t('p');
        return count;
    };

    // The last loss comes by the port list while the reader's report is on its way; the connection after
    // it reads the whole module, long enough for the window's idle work to run many times.
    constexpr int kRounds = 8;
    for (int round = 0; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        modulesim::ModuleSimulator simulator(readertest::fullImage(15, 15));
        simulator.addFault(Fault::delay('p', 2, -1));
        ASSERT_TRUE(simulator.start()) << simulator.errorText();
        // The window's readers have ended with the round's connection before its module goes.
        plugged = &simulator;
        const auto unplugged = qScopeGuard([&plugged] { plugged = nullptr; });
        ASSERT_TRUE(port.plug(simulator.portPath()));
        frame.RescanPorts();
        // A command runs: the window connects again after the box of the round before.
        frame.command("connect")->trigger();
        ASSERT_TRUE(frame.isConnected());
        if (round == kRounds) {
            // Nothing told of the last loss is left over to end this connection.
            CVoiceData& image = frame.programData().voiceData();
            (void)QTest::qWaitFor([&] { return image.AreAllGroupsFullyRead() || !frame.isConnected(); }, 30000);
            EXPECT_TRUE(frame.isConnected());
            EXPECT_TRUE(image.AreAllGroupsFullyRead());
            frame.OnDisconnect();
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return reads(simulator) >= 3; }));

        const qsizetype boxesBefore = answerer.texts.size();
        port.unplug();
        simulator.stop();
        const Roads roads = Roads(round % 3);
        if (roads != Roads::PortFirst) {
            // The reader's exchange fails on the hung-up port and its report is on its way to the window.
            const CVoiceModule& module = frame.programData().voiceModule();
            // Posted events stay unhandled meanwhile: the test chooses which road comes first.
            for (int i = 0; i < 60000 && !module.connectionLost(); ++i)
                std::this_thread::sleep_for(1ms);
            ASSERT_TRUE(module.connectionLost()) << "no reader was reading: the connection had ended before";
        }
        if (roads == Roads::ReportFirst)
            QCoreApplication::sendPostedEvents();
        frame.RescanPorts();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.isConnected() && answerer.texts.size() > boxesBefore; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }));
        QCoreApplication::sendPostedEvents();

        EXPECT_EQ(answerer.texts.mid(boxesBefore), QStringList{lostText});
        EXPECT_EQ(frame.programData().voiceModule().currentProxy(), nullptr);
        // The window takes the user's hand again: its File menu opens.
        QMenu* file = frame.menuBar()->actions().value(0)->menu();
        ASSERT_NE(file, nullptr);
        file->popup(frame.mapToGlobal(QPoint(0, 0)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
        file->close();
    }
    EXPECT_EQ(answerer.texts.size(), kRounds) << answerer.texts.join(" | ").toStdString();
}

TEST_F(MainFrameBoxesTest, TheStatusBarTellsOfConnectingAndReading)
{
    const Watchdog watchdog(60s, "the status bar while connecting and reading");
    TestMainFrame window(testSettings.settings, sessiontest::keptUpBy(simulator, linktest::fastTiming(nullptr, 5ms)));
    CMainFrame& frame = *window;
    frame.show();
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Ready");
    // Every text the status bar shows is recorded as it is set, so the module need not be slow for it to be
    // seen; a box (a reply that came too late) is answered and fails the test instead of waiting for a user.
    BoxAnswerer answerer;
    QStringList seen;
    QObject::connect(frame.statusBar(), &QStatusBar::messageChanged, [&](const QString& text) { seen.append(text); });
    frame.OnConnect();
    ASSERT_TRUE(frame.isConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.programData().voiceData().AreAllGroupsFullyRead(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.statusBar()->currentMessage() == "Ready"; }, 30000));

    EXPECT_TRUE(seen.contains("Connecting…")) << seen.join(" | ").toStdString();
    EXPECT_TRUE(seen.contains("Reading group 1…")) << seen.join(" | ").toStdString();
    EXPECT_TRUE(answerer.texts.isEmpty()) << answerer.texts.join(" | ").toStdString();
    frame.OnDisconnect();
}

}  // namespace
