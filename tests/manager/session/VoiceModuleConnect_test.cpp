// Connecting to the module on a pseudo-terminal: found, not found, port that cannot be opened, and the
// order in which the main window sets the module up and lets it go.

#include "SessionFixture.h"
#include "manager/link/LinkError.h"

#include <cerrno>

using namespace sessiontest;
using modulesim::Fault;
using platform::CSerial;

namespace {

struct Bench {
    modulesim::ModuleSimulator simulator;
    TestModuleSettings settings;
    platform::ScriptedUserInterface ui;
    RecordingPrompt prompt{ui};
    CVoiceModule module{settings, ui, nullptr, keptUpBy(simulator, linktest::fastTiming())};

    Bench()
    {
        EXPECT_TRUE(simulator.start()) << simulator.errorText();
        settings.setComPort(QString::fromStdString(simulator.portPath()));
        module.setPromptWindow(&prompt);
    }
    QString port() const { return QString::fromStdString(simulator.portPath()); }

    // True when nothing holds the port any more.
    bool portIsFree() const
    {
        CSerial serial;
        return serial.OpenLink(simulator.portPath()) == CSerial::ErrorNone;
    }
};

TEST(VoiceModuleConnect, ConnectsAndSetsUpTheModuleInTheMainWindowsOrder)
{
    Bench setup;
    ASSERT_TRUE(setup.module.Connect());
    ASSERT_NE(setup.module.currentProxy(), nullptr);
    EXPECT_EQ(setup.module.currentProxy()->GetName(), "Tarvo");
    EXPECT_EQ(setup.module.currentProxy()->GetVersion(), "Rev 66");  // the id byte as it came: "A" + 1
    EXPECT_TRUE(setup.module.currentProxy()->GetBridgeFile().isNull());
    EXPECT_TRUE(setup.module.currentProxy()->GetTemplate().isEmpty());

    int id = -1;
    int language = -1;
    ASSERT_TRUE(setup.module.EnterControlMode());
    ASSERT_TRUE(setup.module.ReadVersionId(id));
    ASSERT_TRUE(setup.module.SetTimeout(5));
    ASSERT_TRUE(setup.module.LoadLanguage(language));
    ASSERT_TRUE(setup.module.SetLanguage(language));
    ASSERT_TRUE(setup.module.LeaveControlMode());
    setup.module.ClosePort();

    EXPECT_EQ(id, 1);
    EXPECT_EQ(setup.module.replyTimeoutBase(), 50);
    EXPECT_EQ(setup.module.currentProxy(), nullptr);
    EXPECT_TRUE(setup.ui.messages().empty());
    EXPECT_EQ(setup.prompt.events(), (std::vector<QString>{"cursor:on", "cursor:off"}));
    const std::vector<Bytes> expected = {// the robot controller's and the Stamps' probes the module does not take
                                         bytes({0xF0}), bytes({'B'}), bytes({'e', 'X', 'P'}), bytes({'I'}),
                                         bytes({'T'}),
                                         // detection: control mode, then the version id whose value is the id byte
                                         bytes({'b'}), bytes({'b'}), bytes({'x'}),
                                         // control mode, version, module time-out, language
                                         bytes({'b'}), bytes({'b'}), bytes({'x'}), bytes({'o', v(5)}),
                                         bytes({'l', v(language)}), bytes({'b'}), bytes({'b'})};
    EXPECT_EQ(setup.simulator.commands(), expected);
    EXPECT_TRUE(setup.portIsFree());
}

TEST(VoiceModuleConnect, NoDeviceGivesOneErrorBoxAndLeavesThePortClosed)
{
    Bench setup;
    setup.simulator.setResponding(false);
    EXPECT_FALSE(setup.module.Connect());
    EXPECT_EQ(setup.module.currentProxy(), nullptr);
    const auto boxes = setup.ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, QString("Could not detect device connected to port \"%1\".\n").arg(setup.port()));
    EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Critical);
    // The robot controller's probe, one letter of each Stamp model, and the direct link's first byte.
    EXPECT_EQ(setup.simulator.received(), bytes({0xF0, 'B', 'e', 'X', 'P', 'I', 'T', 'b'}));
    EXPECT_TRUE(setup.portIsFree());
}

TEST(VoiceModuleConnect, AModuleThatDoesNotAnswerOIsNotFound)
{
    Bench setup;
    setup.simulator.addFault(Fault::wrongReply('b', 'q').after(1));
    EXPECT_FALSE(setup.module.Connect());
    const auto boxes = setup.ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString("Could not detect device connected to port \"%1\".\n").arg(setup.port()));
    EXPECT_TRUE(setup.portIsFree());
}

TEST(VoiceModuleConnect, APortThatCannotBeOpenedEndsTheAttempt)
{
    Bench setup;
    const QString missing = "/dev/no-such-module-port";
    setup.settings.setComPort(missing);
    EXPECT_FALSE(setup.module.Connect());
    const auto boxes = setup.ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(
        boxes[0].text,
        QString("Could not open the port \"%1\".\n\n\n%2").arg(missing, LinkError::text(CSerial::SystemError(ENOENT))));
    EXPECT_TRUE(setup.simulator.received().empty());
    // A later operation meets a closed port, not a crash.
    setup.ui.clear();
    int id = 0;
    EXPECT_FALSE(setup.module.ReadVersionId(id));
    ASSERT_EQ(setup.ui.messages().size(), 1u);
    EXPECT_EQ(setup.ui.messages()[0].text,
              "Could not read version ID.\n\n\n" + LinkError::text(CSerial::ErrorInvalidHandle));
}

}  // namespace
