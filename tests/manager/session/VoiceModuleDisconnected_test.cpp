// Without a connection every operation fails with its message; a module that goes away is told once; and
// a thread waits for its box only after it has let go of the session.

#include "SessionFixture.h"
#include "manager/link/LinkError.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

using namespace sessiontest;
using namespace std::chrono_literals;
using platform::CSerial;
using platform::MessageIcon;

namespace {

struct Row {
    const char* name;
    std::function<bool(CVoiceModule&)> run;
    QString text;
    MessageIcon icon = MessageIcon::Critical;
};

TEST(VoiceModuleDisconnected, EveryOperationFailsWithItsMessage)
{
    TestModuleSettings testSettings;
    platform::ScriptedUserInterface ui;
    RecordingPrompt prompt{ui};
    CVoiceModule module(testSettings, ui, nullptr, linktest::fastTiming());
    module.setPromptWindow(&prompt);

    int out = 0;
    QString text;
    bool flag = false;
    std::uint32_t mask = 0;
    QByteArray label = "abc";
    const std::vector<Row> rows = {
        {"enter", [](CVoiceModule& m) { return m.EnterControlMode(); }, "Could not enter control mode.\n"},
        {"leave", [](CVoiceModule& m) { return m.LeaveControlMode(); }, "Could not leave control mode.\n",
         MessageIcon::Exclamation},
        {"mask", [&](CVoiceModule& m) { return m.ReadGroupMask(mask); }, "Could not read active group mask.\n"},
        {"count", [&](CVoiceModule& m) { return m.ReadCommandCount(4, out); },
         "Could not read command count for group 4.\n"},
        {"table", [&](CVoiceModule& m) { return m.ReadSoundTable(text, out); },
         "Could not read optional sound table.\n"},
        {"command", [&](CVoiceModule& m) { return m.ReadCommand(2, 7, text, out, flag, out); },
         "Could not read command 7 of group 2.\n"},
        {"create", [](CVoiceModule& m) { return m.CreateCommand(2, 7); }, "Could not create command 7 of group 2.\n"},
        {"remove", [](CVoiceModule& m) { return m.RemoveCommand(2, 7); }, "Could not remove command 7 of group 2.\n"},
        {"erase", [](CVoiceModule& m) { return m.EraseTraining(2, 7); }, "Could not erase command 7 of group 2.\n"},
        {"rename", [&](CVoiceModule& m) { return m.RenameCommand(2, 7, label); },
         "Could not rename command 7 of group 2.\n"},
        {"play", [](CVoiceModule& m) { return m.PlaySentence(9, 256); }, "Could not play sentence 9.\n"},
        {"word", [&](CVoiceModule& m) { return m.RecognizeWord(3, out); }, "Could not recognize word in set 3.\n"},
        {"group", [&](CVoiceModule& m) { return m.RecognizeCommand(5, out); },
         "Could not recognize commands in group 5.\n"},
        {"train", [&](CVoiceModule& m) { return m.TrainCommand(2, 7, out, out); },
         "Could not train command 7 of group 2.\n"},
        {"timeout", [](CVoiceModule& m) { return m.SetTimeout(5); }, "Could not set timeout.\n"},
        {"language", [](CVoiceModule& m) { return m.SetLanguage(1); }, "Could not set language.\n"},
        {"load language", [&](CVoiceModule& m) { return m.LoadLanguage(out); }, "Could not load language settings.\n"},
        {"version", [&](CVoiceModule& m) { return m.ReadVersionId(out); }, "Could not read version ID.\n"},
        {"reset", [](CVoiceModule& m) { return m.ResetAll(); }, "Could not reset all memory.\n"},
    };
    const QString reason = "\n\n" + LinkError::text(CSerial::ErrorInvalidHandle);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui.clear();
        EXPECT_FALSE(row.run(module));
        const auto boxes = ui.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, row.text + reason);
        EXPECT_EQ(boxes[0].icon, row.icon);
        EXPECT_EQ(boxes[0].title, row.icon == MessageIcon::Critical ? "Error" : "Warning");
    }
    // Nothing was ever prompted for, and closing a session that never connected is quiet.
    EXPECT_TRUE(prompt.events().empty());
    ui.clear();
    module.ClosePort();
    EXPECT_TRUE(ui.messages().empty());
    // No device was found, so there is no relay program to offer.
    EXPECT_FALSE(module.OfferBridgeDownload());
    EXPECT_EQ(platform::lastError(), CSerial::ErrorInvalidHandle);
    EXPECT_TRUE(ui.messages().empty());
}

// The letter of the last command the module took before it went away.
char lastLetter(const modulesim::ModuleSimulator& simulator)
{
    const auto commands = simulator.commands();
    return commands.empty() ? 0 : char(commands.back()[0]);
}

TEST(VoiceModuleDisconnected, AModuleThatGoesAwayIsToldOnceAsALostConnection)
{
    modulesim::ModuleSimulator simulator;
    ASSERT_TRUE(simulator.start());
    TestModuleSettings testSettings;
    testSettings.setComPort(QString::fromStdString(simulator.portPath()));
    platform::ScriptedUserInterface ui;
    // The wait for the sentence to end is 100 units (a minute), only a bound: the dead line ends it at once.
    CVoiceModule module(testSettings, ui, nullptr, keptUpBy(simulator, linktest::fastTiming(nullptr, 600ms)));
    std::atomic<int> lost = 0;
    module.setConnectionLostListener([&] { ++lost; });
    ASSERT_TRUE(module.Connect());

    // The sentence reaches the module, which goes away before any reply: it has gone, not merely kept
    // silent, so no box about the sentence.
    simulator.addFault(modulesim::Fault::vanish('w'));
    EXPECT_TRUE(module.PlaySentence(7, 256));
    EXPECT_EQ(lastLetter(simulator), 'w');
    EXPECT_TRUE(module.connectionLost());
    EXPECT_EQ(lost, 1);
    // Every later operation fails quietly; the listener heard it once.
    int id = 0;
    EXPECT_FALSE(module.ReadVersionId(id));
    EXPECT_FALSE(module.LeaveControlMode());
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(ui.messages().empty());
    module.ClosePort();
    EXPECT_TRUE(ui.messages().empty());
}

TEST(VoiceModuleDisconnected, APlainTimeOutWhilePlayingIsOnlyAWarning)
{
    modulesim::ModuleSimulator simulator;
    ASSERT_TRUE(simulator.start());
    TestModuleSettings testSettings;
    testSettings.setComPort(QString::fromStdString(simulator.portPath()));
    platform::ScriptedUserInterface ui;
    CVoiceModule module(testSettings, ui, nullptr, keptUpBy(simulator, linktest::fastTiming(nullptr, 1ms)));
    ASSERT_TRUE(module.Connect());
    simulator.addFault(modulesim::Fault::silence('w'));
    EXPECT_TRUE(module.PlaySentence(7, 256));
    const auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_TRUE(boxes[0].text.startsWith("Timeout while playing sentence 7.\n\n")) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].icon, MessageIcon::Exclamation);
    EXPECT_FALSE(module.connectionLost());
    module.ClosePort();
}

// Shows boxes on the user-interface thread, as the program's own implementation does: a call from another
// thread is handed over and waits there.
class MarshallingInterface : public platform::ScriptedUserInterface {
public:
    using platform::ScriptedUserInterface::message;
    platform::MessageAnswer message(const platform::MessageRequest& request) override
    {
        if (QThread::currentThread() == qApp->thread())
            return ScriptedUserInterface::message(request);
        waiting = true;
        platform::MessageAnswer answer{};
        QMetaObject::invokeMethod(
            qApp, [&] { answer = ScriptedUserInterface::message(request); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    std::atomic<bool> waiting = false;
};

TEST(VoiceModuleDisconnected, AReaderWaitsForItsBoxOnlyAfterLettingGoOfTheSession)
{
    TestModuleSettings testSettings;
    MarshallingInterface ui;
    CVoiceModule module(testSettings, ui, nullptr, linktest::fastTiming());

    // The reader fails and waits for this thread to show its box.
    std::thread reader([&] {
        std::uint32_t mask = 0;
        module.ReadGroupMask(mask);
    });
    while (!ui.waiting)
        std::this_thread::yield();
    // The session is free: this thread runs its own operation (and box) without serving the reader first.
    int id = 0;
    EXPECT_FALSE(module.ReadVersionId(id));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith("Could not read version ID.\n"));
    // Then the reader's box comes up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.messages().size() == 2; }));
    reader.join();
    EXPECT_TRUE(ui.messages()[1].text.startsWith("Could not read active group mask.\n"));
}

TEST(VoiceModuleDisconnected, AQuestionIsAskedWithTheSessionLetGo)
{
    TestModuleSettings testSettings;
    MarshallingInterface ui;
    CVoiceModule module(testSettings, ui, nullptr, linktest::fastTiming());
    // While a thread's question is up, the user-interface thread can use the session.
    std::thread asker([&] {
        module.messageText();
        module.ReportError(false, MessageIcon::Question, platform::MessageButtons::YesNo);
    });
    while (!ui.waiting)
        std::this_thread::yield();
    int id = 0;
    EXPECT_FALSE(module.ReadVersionId(id));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith("Could not read version ID.\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui.messages().size() == 2; }));
    asker.join();
    EXPECT_EQ(ui.messages()[1].icon, MessageIcon::Question);
}

}  // namespace
