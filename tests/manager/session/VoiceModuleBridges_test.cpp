// Connecting through each simulated bridge as the main window does, then reading the module's image,
// changing and training a command: the robot controller with its relay program, and a BASIC Stamp whose
// relay program the user agrees to load. Run as a program would, the Stamp simulator takes the purge that
// ends each reset for the reset. Also what a broken or missing relay file does to a connection.

#include "SessionFixture.h"
#include "manager/link/BridgeFixture.h"
#include "manager/link/LinkError.h"

#include <ControllerSimulator.h>
#include <StampSimulator.h>

#include <cerrno>
#include <functional>
#include <memory>

using namespace sessiontest;
using bridgesim::ControllerSimulator;
using bridgesim::StampSimulator;
using platform::MessageAnswer;

namespace {

struct BridgedSession {
    explicit BridgedSession(bridgesim::BridgePeer& peer) : device(peer)
    {
        EXPECT_TRUE(device.start()) << device.errorText();
        settings.setComPort(QString::fromStdString(device.portPath()));
    }
    ~BridgedSession() { module.ClosePort(); }

    bridgesim::BridgePeer& device;
    linktest::TestModuleSettings settings{linktest::DeviceFile::Programs};
    platform::ScriptedUserInterface ui;
    bridgetest::RecordingProgress progress;
    // Every read of the session's links finds the bridge caught up with what was sent before it.
    CVoiceModule module{settings, ui, &progress, bridgetest::benchTiming(nullptr, bridgetest::Clock::CaughtUp),
                        bridgetest::benchPort(device, bridgetest::Clock::CaughtUp)};
};

// The main window's Connect, a full read of the image and a change of it, then its Disconnect.
void connectReadAndEdit(CVoiceModule& module, modulesim::ModuleEngine& engine, const QString& name)
{
    ASSERT_TRUE(module.Connect());
    ASSERT_EQ(module.currentProxy()->GetName(), name);
    int id = -1;
    int language = -1;
    ASSERT_TRUE(module.EnterControlMode());
    ASSERT_TRUE(module.ReadVersionId(id));
    EXPECT_EQ(id, 1);
    ASSERT_TRUE(module.SetTimeout(5));
    // Each relay program keeps English until it is told another.
    ASSERT_TRUE(module.LoadLanguage(language));
    EXPECT_EQ(language, 0);
    ASSERT_TRUE(module.SetLanguage(language));

    const modulesim::ModuleImage image = engine.image();
    std::uint32_t mask = 0;
    ASSERT_TRUE(module.ReadGroupMask(mask));
    EXPECT_EQ(mask, (1u << 0) | (1u << 1) | (1u << 3) | (1u << 16));
    QString soundTable;
    int sentences = 0;
    ASSERT_TRUE(module.ReadSoundTable(soundTable, sentences));
    EXPECT_EQ(soundTable, "DEMO_SOUNDS");
    EXPECT_EQ(sentences, 5);
    for (int group = 0; group < modulesim::GroupCount; ++group) {
        if (!(mask & (1u << group)))
            continue;
        int count = -1;
        ASSERT_TRUE(module.ReadCommandCount(group, count));
        ASSERT_EQ(count, int(image.groups[group].size()));
        for (int index = 0; index < count; ++index) {
            QString label;
            int trainings = -1;
            bool conflicted = false;
            int conflict = 0;
            ASSERT_TRUE(module.ReadCommand(group, index, label, trainings, conflicted, conflict));
            EXPECT_EQ(label.toStdString(), image.groups[group][index].label);
            EXPECT_EQ(trainings, image.groups[group][index].trainings);
        }
    }

    QByteArray label = "lamp";
    int result = 0;
    int error = 0;
    ASSERT_TRUE(module.CreateCommand(3, 2));
    ASSERT_TRUE(module.RenameCommand(3, 2, label));
    ASSERT_TRUE(module.TrainCommand(3, 2, result, error));
    EXPECT_EQ(result, int(VALUE_NONE));
    ASSERT_EQ(engine.image().groups[3].size(), 3u);
    EXPECT_EQ(engine.image().groups[3][2].label, "LAMP");
    EXPECT_EQ(engine.image().groups[3][2].trainings, 1);
    ASSERT_TRUE(module.LeaveControlMode());
    module.ClosePort();
}

TEST(VoiceModuleBridges, ConnectsThroughTheRobotControllerFirst)
{
    ControllerSimulator controller;
    controller.setRelayLoaded(true);
    BridgedSession session(controller);
    connectReadAndEdit(session.module, controller.engine(), "KBC1000");
    for (const auto& box : session.ui.messages())
        ADD_FAILURE() << box.text.toStdString();
    // The controller was asked first and found: nothing else was tried on its port.
    EXPECT_EQ(controller.received().front(), 0xF0);
    EXPECT_TRUE(session.progress.events.empty());
}

TEST(VoiceModuleBridges, LoadsTheStampsRelayProgramWhenTheUserAgrees)
{
    StampSimulator stamp(StampSimulator::Model::BS2e, StampSimulator::ResetBy::Purge);
    BridgedSession session(stamp);
    session.settings.write("Relay_BS2e.tok", bridgetest::stampFile(2, {bridgetest::stampPacket(0x10, 4),
                                                                       bridgetest::stampPacket(0x20, 5)}));
    session.ui.answerMessage(MessageAnswer::Yes);
    connectReadAndEdit(session.module, stamp.engine(), "BASIC Stamp 2e");
    const auto boxes = session.ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Confirmation");
    EXPECT_EQ(boxes[0].text, "A 'BASIC Stamp 2e' device has been found, but the programming software is not responding "
                             "or it is outdated.\n\nDo you want to download the updated software to the device?");
    EXPECT_EQ(stamp.packets().size(), 2u);
    EXPECT_EQ(session.progress.events, (std::vector<std::string>{"add 2", "advance 7 1", "advance 7 1", "remove 7"}));
    // The robot controller's probe was echoed by the Stamp's line and not taken for a controller.
    EXPECT_EQ(stamp.received().front(), 0xF0);
}

TEST(VoiceModuleBridges, ARelayFileThatCannotBeLoadedLeavesTheBridgeUnconnected)
{
    // The box names the file it could not load and why.
    struct Bridge {
        std::function<std::unique_ptr<bridgesim::BridgePeer>()> make;
        // Nothing of a program reached the device, so the next Connect still finds none.
        std::function<bool(bridgesim::BridgePeer&)> nothingLoaded;
    };
    const Bridge controller{[] { return std::make_unique<ControllerSimulator>(); },
                            [](bridgesim::BridgePeer& device) {
                                auto& kbc = static_cast<ControllerSimulator&>(device);
                                return kbc.programMemory(0, 8) == bridgetest::Bytes(8, 0xFF) && kbc.blocks().empty();
                            }};
    const Bridge stamp{[] {
                           return std::make_unique<StampSimulator>(StampSimulator::Model::BS2px,
                                                                   StampSimulator::ResetBy::Purge);
                       },
                       [](bridgesim::BridgePeer& device) {
                           auto& bs2 = static_cast<StampSimulator&>(device);
                           return !bs2.relayLoaded() && bs2.packets().empty();
                       }};
    struct Row {
        const char* name;
        const Bridge& bridge;
        const char* file;
        QByteArray contents;  // empty: no file
        std::int32_t reason;
    };
    const Row rows[] = {
        {"controller, missing", controller, "Relay_KBC1000.rbo", {}, platform::CSerial::SystemError(ENOENT)},
        {"controller, records past its end", controller, "Relay_KBC1000.rbo",
         bridgetest::controllerFile(40, 16, 0).left(129 + 35), LinkError::kBadFormat},
        {"Stamp, missing", stamp, "Relay_BS2px.tok", {}, platform::CSerial::SystemError(ENOENT)},
        {"Stamp, no packet", stamp, "Relay_BS2px.tok", bridgetest::stampFile(0, {}, false), LinkError::kBadFormat},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<bridgesim::BridgePeer> device = row.bridge.make();
        BridgedSession session(*device);
        if (!row.contents.isEmpty())
            session.settings.write(row.file, row.contents);
        session.ui.answerMessage(MessageAnswer::Yes);
        EXPECT_FALSE(session.module.Connect());
        const auto boxes = session.ui.messages();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].title, "Error");
        EXPECT_EQ(boxes[1].text, QString("Could not connect to device at port \"%1\".\nCould not load the relay "
                                         "program file \"%2\".\n\n\n%3")
                                     .arg(QString::fromStdString(device->portPath()),
                                          session.settings.dataFile(row.file), LinkError::text(row.reason)));
        EXPECT_TRUE(row.bridge.nothingLoaded(*device));
        EXPECT_TRUE(session.progress.events.empty());
    }
}

}  // namespace
