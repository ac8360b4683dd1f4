// The manager's application made from its bundle, as main() makes it: the commands it wires, and what of it
// reaches the window it shows, and only while it shows it.

#include "ModuleFixture.h"
#include "RecordingManagerView.h"
#include "manager/app/ManagerApplication.h"
#include "manager/app/SoundTableUpdate.h"
#include "support/RecordingLongOperation.h"
#include "support/ScriptedManagerDialogs.h"

#include <QStringList>
#include <QTest>
#include <atomic>

using namespace apptest;

namespace {

// Builds a ManagerApplication from a bundle of test doubles and checks that its commands and its
// connection's notices reach a window between attachWindow and detachWindow. The first test runs
// commands by name without a module, before, during and after the attachment. The second connects
// to the module simulator, waits for the reader threads to fill the image, and then makes the
// module vanish. The doubles are fixture members and each application is a local of its test, so
// the window and dialogs outlive the application that uses them.
class RecordingWindow : public RecordingViewOf<ManagerWindow> {
public:
    explicit RecordingWindow(const platform::ScriptedUserInterface& ui) : prompt(ui) {}

    void PostReaderDone() override { ++readerPasses; }
    PromptWindow& promptWindow() override { return prompt; }
    platform::LongOperationMonitor& readerProgress() override { return progress; }
    void postConnectionLost() override { ++connectionLosses; }
    void closeWindow() override { ++closes; }

    sessiontest::RecordingPrompt prompt;
    platform::RecordingLongOperation progress;
    // From the reader threads.
    std::atomic<int> readerPasses{0};
    std::atomic<int> connectionLosses{0};
    int closes = 0;
};

class CancelledSoundTable : public SoundTableDialog {
public:
    SoundTableClose run(const SoundTableSetup&) override { return SoundTableClose::Cancel; }
};

class ManagerApplicationTest : public ::testing::Test {
protected:
    apptest::ProgramSettings testSettings;
    platform::ScriptedUserInterface ui;
    ScriptedManagerDialogs dialogs;
    CancelledSoundTable soundTable;
    // Declared after ui, because its prompt is built from it.
    RecordingWindow window{ui};
};

TEST_F(ManagerApplicationTest, EveryCommandButSetLanguageHasItsHandlerAndReachesOnlyTheShownWindow)
{
    const LinkTiming timing;
    ManagerApplication application(
        ManagerParts{testSettings.settings, timing, ui, dialogs, soundTable, managerCommandTable()});
    // Collects the names in table order and compares the whole list, so a lost handler and an
    // unexpected one for setLanguage both fail.
    QStringList without;
    for (const ManagerCommandRow& row : managerCommandTable().rows()) {
        if (!application.hasHandler(row.name))
            without.append(row.name);
    }
    // Set Language works through its drop-down.
    EXPECT_EQ(without, QStringList{"setLanguage"});

    // Without a window nothing is selected and there is nothing to close.
    window.row = 2;
    // True although no window is there: the result tells that the command ran, not that it changed
    // something. Row 2 is already selected, so a rename that reached the window would show in
    // edited.
    EXPECT_TRUE(application.run(QStringLiteral("renameCommand")));
    EXPECT_TRUE(application.run(QStringLiteral("exit")));
    EXPECT_TRUE(window.edited.empty());
    EXPECT_EQ(window.closes, 0);

    application.attachWindow(window);
    EXPECT_TRUE(application.run(QStringLiteral("renameCommand")));
    EXPECT_TRUE(application.run(QStringLiteral("exit")));
    // Exactly one entry: the rename run before the attachment was dropped, not kept for the
    // window.
    EXPECT_EQ(window.edited, std::vector<int>{2});
    EXPECT_EQ(window.closes, 1);

    application.detachWindow();
    EXPECT_TRUE(application.run(QStringLiteral("renameCommand")));
    EXPECT_TRUE(application.run(QStringLiteral("exit")));
    EXPECT_EQ(window.edited, std::vector<int>{2});
    EXPECT_EQ(window.closes, 1);
}

TEST_F(ManagerApplicationTest, TheSessionAndTheReadersOfAConnectionTellTheShownWindow)
{
    // Declared before the application, so the simulated port is still there while the application
    // is destroyed.
    modulesim::ModuleSimulator simulator;
    ASSERT_TRUE(simulator.start()) << simulator.errorText();
    const QString port = QString::fromStdString(simulator.portPath());
    ASSERT_TRUE(testSettings.settings.SetComPort(port));
    const LinkTiming timing = sessiontest::keptUpBy(simulator, linktest::fastTiming());
    ManagerApplication application(
        ManagerParts{testSettings.settings, timing, ui, dialogs, soundTable, managerCommandTable()});
    application.attachWindow(window);
    window.group = 1;

    ASSERT_TRUE(application.run(QStringLiteral("connect")));
    ASSERT_TRUE(application.connection().connected());
    EXPECT_EQ(window.shown, 1);
    CVoiceData& image = application.data().voiceData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return image.AreAllGroupsFullyRead() && image.groups[1].read; }));
    // The image can be complete before the last pass is posted, so the count gets its own wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.readerPasses >= 2; }));

    // Drops the events left by connecting, so the comparison below sees just these two calls; an
    // empty text hides the prompt.
    window.prompt.clear();
    application.data().voiceModule().ShowPrompt(QStringLiteral("Speak now"), false);
    application.data().voiceModule().ShowPrompt(QString(), false);
    EXPECT_EQ(window.prompt.events(), (std::vector<QString>{"show:Speak now", "hide"}));

    // The module goes away in the middle of an exchange.
    simulator.addFault(modulesim::Fault::vanish('w'));
    EXPECT_TRUE(application.data().voiceModule().PlaySentence(7, 256));
    // Read without waiting: the notice was posted before PlaySentence returned, and its true
    // result does not tell of the loss.
    EXPECT_EQ(window.connectionLosses, 1);
    // The recording window only counts the notice, so the test itself makes the calls that end the
    // connection and tell the user.
    application.connection().ReportConnectionLost();
    application.connection().ConnectionLost();
    EXPECT_FALSE(application.connection().connected());
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, "The connection to the module on " + port + " was lost.");
    // The readers' passes moved the window's bar.
    EXPECT_FALSE(window.progress.progress().empty());
    application.detachWindow();
}

}  // namespace
