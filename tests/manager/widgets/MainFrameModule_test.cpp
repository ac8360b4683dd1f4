#include "manager/LinkTestTiming.h"
#include "manager/app/ProgramSettings.h"
#include "manager/model/ReaderFixture.h"
#include "manager/session/SessionFixture.h"
#include "manager/widgets/MainFrame.h"
#include "manager/widgets/VoiceCommandView.h"
#include "manager/widgets/VoiceGroupsView.h"
#include "support/TestMainFrame.h"

#include <ModuleSimulator.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <chrono>

namespace {

using modulesim::Fault;

class MainFrameModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.start()) << simulator.errorText();
        ASSERT_TRUE(testSettings.settings.SetComPort(QString::fromStdString(simulator.portPath())));
    }

    QStringList commandRow(CMainFrame& frame, int row)
    {
        QStringList texts;
        QTreeWidgetItem* item = frame.commandView()->topLevelItem(row);
        if (!item)
            return texts;
        for (int column = 1; column < frame.commandView()->columnCount(); ++column)
            texts.append(item->text(column));
        return texts;
    }

    bool listsFilled(CMainFrame& frame)
    {
        return QTest::qWaitFor([&] {
            return frame.programData().voiceData().AreAllGroupsFullyRead()
                   && frame.groupView()->topLevelItem(1)->text(CVoiceGroupsView::CommandsColumn) == "3";
        });
    }

    modulesim::ModuleSimulator simulator;
    apptest::ProgramSettings testSettings;
};

TEST_F(MainFrameModuleTest, ConnectingFillsBothListsWhileTheWindowKeepsRunning)
{
    // The version read, after detection's, comes late; the window's timers still run meanwhile. The reply
    // time-out is 3 s: only a bound, which the late reply meets however loaded the machine.
    TestMainFrame window(
        testSettings.settings,
        sessiontest::keptUpBy(simulator, linktest::fastTiming(nullptr, std::chrono::milliseconds(100))));
    CMainFrame& frame = *window;
    frame.show();
    simulator.addFault(Fault::delay('x', 100).after(1));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);
    frame.OnConnect();
    ticker.stop();
    EXPECT_GT(ticks, 3);
    ASSERT_TRUE(frame.isConnected());
    EXPECT_FALSE(frame.command("connect")->isEnabled());
    EXPECT_TRUE(frame.command("disconnect")->isEnabled());
    EXPECT_FALSE(frame.portBox()->isEnabled());

    ASSERT_TRUE(listsFilled(frame));
    // Group 0 is selected: the user's trigger command and the built-in trigger word.
    EXPECT_EQ(frame.commandPaneTitle(), "Trigger Command List");
    ASSERT_TRUE(QTest::qWaitFor([&] { return commandRow(frame, 0).value(1) == "HELLO_ROBOT"; }));
    // A list refresh that finds a record held by a reader waits for the next idle refresh.
    EXPECT_TRUE(QTest::qWaitFor([&] { return commandRow(frame, 1) == QStringList{"T", "Robot", "N/A", "OK"}; }));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame.groupView()->topLevelItem(20)->text(CVoiceGroupsView::CommandsColumn) == "6"; }));
    EXPECT_TRUE(frame.groupView()->topLevelItem(16)->font(1).bold());
    EXPECT_FALSE(frame.groupView()->topLevelItem(2)->font(1).bold());
    EXPECT_EQ(frame.setLanguageMenu()->actions().size(), 6);

    frame.groupView()->setCurrentItem(frame.groupView()->topLevelItem(1));
    EXPECT_EQ(frame.commandPaneTitle(), "Group 1 Command List");
    EXPECT_TRUE(QTest::qWaitFor([&] { return commandRow(frame, 1) == QStringList{"1", "BACKWARD", "2", "0"}; }));
    EXPECT_EQ(frame.commandView()->topLevelItemCount(), 3);
    frame.groupView()->setCurrentItem(frame.groupView()->topLevelItem(18));
    EXPECT_EQ(frame.commandPaneTitle(), "Wordset 2 Command List");
    frame.groupView()->setCurrentItem(frame.groupView()->topLevelItem(20));
    EXPECT_EQ(frame.commandPaneTitle(), "Sentence List");
    EXPECT_TRUE(QTest::qWaitFor([&] { return commandRow(frame, 5) == QStringList{"5", "SND_DEMO_SOUNDS_5"}; }));

    // The bar is full again once the passes are over.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QProgressBar* bar = frame.progressBar();
        return bar->maximum() == 1 && bar->value() == 1;
    }));
}

TEST_F(MainFrameModuleTest, DisconnectingClosesThePortAndAllowsANewConnection)
{
    modulesim::ModuleImage image = modulesim::ModuleImage::sample();
    image.versionId = 0;
    simulator.setImage(image);
    TestMainFrame window(testSettings.settings, sessiontest::keptUpBy(simulator, linktest::fastTiming()));
    CMainFrame& frame = *window;
    frame.OnConnect();
    ASSERT_TRUE(frame.isConnected());
    // Without a sound table there is no sentence list; version 0 has four built-in languages.
    EXPECT_EQ(frame.groupView()->topLevelItemCount(), 20);
    EXPECT_EQ(frame.setLanguageMenu()->actions().size(), 4);
    // The readers' work has begun to show: the bar left idle until then says nothing of a disconnect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.progressBar()->value() >= 0; }));

    frame.OnDisconnect();
    EXPECT_FALSE(frame.isConnected());
    EXPECT_EQ(frame.programData().voiceModule().currentProxy(), nullptr);
    EXPECT_TRUE(frame.command("connect")->isEnabled());
    EXPECT_TRUE(frame.portBox()->isEnabled());
    // The bar hears of the stopped readers' last ranges through calls they posted before they ended.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frame.progressBar()->value(), frame.progressBar()->maximum());

    simulator.setImage(modulesim::ModuleImage::sample());
    frame.OnConnect();
    ASSERT_TRUE(frame.isConnected());
    EXPECT_EQ(frame.groupView()->topLevelItemCount(), 21);
    ASSERT_TRUE(listsFilled(frame));

    // Closing the window disconnects too.
    frame.close();
    EXPECT_FALSE(frame.isConnected());
    EXPECT_EQ(frame.programData().voiceModule().currentProxy(), nullptr);
}

TEST_F(MainFrameModuleTest, AReaderErrorBoxIsShownWhileTheWindowWaitsForTheModule)
{
    simulator.setImage(readertest::fullImage(1, 10));
    // The third read gets no answer; every read comes a little late.
    simulator.addFault(Fault::silence('p').after(2));
    simulator.addFault(Fault::delay('p', 30, -1));
    // The silent read's time-out of 30 reply units is the time this thread has to start waiting.
    TestMainFrame window(testSettings.settings,
                         sessiontest::keptUpBy(simulator, linktest::fastTiming(nullptr, std::chrono::milliseconds(5))));
    CMainFrame& frame = *window;
    frame.OnConnect();
    ASSERT_TRUE(frame.isConnected());
    frame.groupView()->setCurrentItem(frame.groupView()->topLevelItem(1));
    const auto reads = [&] {
        int count = 0;
        for (const auto& command : simulator.commands())
            count += command[0] == 'p';
        return count;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads() >= 3; }));

    // The box comes up while this thread waits for the reader to finish its exchange; it is closed as a
    // user would.
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->done(QDialog::Accepted);
        }
    });
    closer.start(10);
    CProgramData& data = frame.programData();
    EXPECT_TRUE(data.voiceData().CreateEntry(data.voiceModule(), 1, 0));
    closer.stop();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(data.voiceData().groups[1].count, 11);
    frame.OnDisconnect();
}

}  // namespace
