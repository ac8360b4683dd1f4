// The two reader threads fill the image through each bridge as they do over the direct link: the robot
// controller with its relay program, and a BASIC Stamp whose simulator runs as it would on its own. The
// built-in words follow the language each relay program keeps.

#include "manager/link/BridgeFixture.h"
#include "manager/model/ReaderFixture.h"

#include <ControllerSimulator.h>
#include <StampSimulator.h>

#include <functional>
#include <memory>

namespace {

using readertest::PassCounter;

TEST(ReaderBridges, TheReadersFillTheImageThroughEachBridge)
{
    // A row pairs a factory with its accessor. The loop holds each device only as a BridgePeer, so
    // the engine behind it is reached through the callback that knows the concrete type. The name
    // is also the expected result: it is compared with the connected proxy's GetName().
    struct BridgeCase {
        const char* name;
        std::function<std::unique_ptr<bridgesim::BridgePeer>()> make;
        std::function<modulesim::ModuleEngine&(bridgesim::BridgePeer&)> engine;
    };
    const BridgeCase cases[] = {
        {"KBC1000",
         [] {
             auto controller = std::make_unique<bridgesim::ControllerSimulator>();
             // The relay program is marked as loaded before the device starts, so Connect meets a
             // bridge that already answers as one.
             controller->setRelayLoaded(true);
             return std::unique_ptr<bridgesim::BridgePeer>(std::move(controller));
         },
         [](bridgesim::BridgePeer& peer) -> modulesim::ModuleEngine& {
             // The cast is unchecked and holds only because this row's make built a
             // ControllerSimulator; a new row must keep its two callbacks on the same type.
             return static_cast<bridgesim::ControllerSimulator&>(peer).engine();
         }},
        {"BASIC Stamp 2sx",
         [] {
             auto stamp = std::make_unique<bridgesim::StampSimulator>(bridgesim::StampSimulator::Model::BS2sx,
                                                                      bridgesim::StampSimulator::ResetBy::Purge);
             stamp->setRelayLoaded(true);
             return std::unique_ptr<bridgesim::BridgePeer>(std::move(stamp));
         },
         [](bridgesim::BridgePeer& peer) -> modulesim::ModuleEngine& {
             return static_cast<bridgesim::StampSimulator&>(peer).engine();
         }},
    };
    for (const BridgeCase& bridge : cases) {
        SCOPED_TRACE(bridge.name);
        // Declared ahead of data, as are the settings, the user interface and the counters: locals
        // are destroyed in reverse order, so data, which is given references or pointers to them,
        // goes first.
        const std::unique_ptr<bridgesim::BridgePeer> device = bridge.make();
        ASSERT_TRUE(device->start()) << device->errorText();
        linktest::TestModuleSettings settings{linktest::DeviceFile::Programs};
        settings.setComPort(QString::fromStdString(device->portPath()));
        platform::ScriptedUserInterface ui;
        PassCounter groupPasses;
        PassCounter commandPasses;
        CProgramData data(settings, ui, linktest::bridgeTiming());
        // The counters are attached before StartReaders, so that the first finished pass of either
        // reader is counted.
        data.groupReader().SetNotify(&groupPasses);
        data.commandReader().SetNotify(&commandPasses);

        int version = -1;
        int language = -1;
        ASSERT_TRUE(data.ConnectModule(version, language));
        EXPECT_EQ(data.voiceModule().currentProxy()->GetName(), bridge.name);
        EXPECT_EQ(language, 0);
        readertest::expectEnglishWords(data.voiceData());
        data.StartReaders(1);
        // At least one pass is asked for, not exactly one, since a reader may finish another
        // between two polls. Both readers must have finished one before the image is compared, as
        // groups and commands are filled by separate threads.
        ASSERT_TRUE(QTest::qWaitFor([&] { return groupPasses.passes() >= 1; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return commandPasses.passes() >= 1; }, 20000));

        const modulesim::ModuleImage module = bridge.engine(*device).image();
        for (int g = 0; g < kUserGroups; ++g) {
            CVoiceGroup& group = data.voiceData().groups[g];
            // The readers are not stopped until DisconnectModule, so each group is compared under
            // its own guard, which is released at the end of the iteration.
            RecordLock lock(group.guard);
            ASSERT_TRUE(group.read) << g;
            // Stops the test on a mismatch, because the loop below uses group.count to index the
            // module's list as well.
            ASSERT_EQ(group.count, int(module.groups[g].size())) << g;
            for (int k = 0; k < group.count; ++k) {
                EXPECT_EQ(group.entries[k].label.toStdString(), module.groups[g][k].label);
                EXPECT_EQ(group.entries[k].trainings, module.groups[g][k].trainings);
            }
        }
        EXPECT_EQ(data.voiceData().groups[kSoundTableGroup].entries[0].label, "DEMO_SOUNDS");
        EXPECT_TRUE(ui.messages().empty());
        data.DisconnectModule();
    }
}

// A relay program that keeps a language the module's version has no word sets for (an erased byte, say)
// still connects, as the module takes any language; the empty word sets are told, not left for the user
// to find.
TEST(ReaderBridges, ALanguageWithoutWordSetsIsTold)
{
    bridgesim::ControllerSimulator controller;
    controller.setRelayLoaded(true);
    // Connect takes the kept language from this byte: 0xFF comes back as 255, not as -1, which is
    // the value language starts with below and would mean that nothing was stored.
    controller.setProgramMemory(20, 0xFF);
    ASSERT_TRUE(controller.start()) << controller.errorText();
    linktest::TestModuleSettings settings{linktest::DeviceFile::Programs};
    settings.setComPort(QString::fromStdString(controller.portPath()));
    platform::ScriptedUserInterface ui;
    CProgramData data(settings, ui, linktest::bridgeTiming());

    int version = -1;
    int language = -1;
    ASSERT_TRUE(data.ConnectModule(version, language));
    EXPECT_EQ(version, 1);
    EXPECT_EQ(language, 255);
    // Groups 17 to 19 are word sets 1 to 3; with the trigger word's group they are all that
    // depends on the built-in language.
    for (int g : {17, 18, 19, kBuiltinTriggerGroup}) {
        RecordLock lock(data.voiceData().groups[g].guard);
        EXPECT_EQ(data.voiceData().groups[g].count, 0) << g;
    }
    const auto boxes = ui.messages();
    // Exactly one box for all four empty groups, not one for each; the assertion also keeps
    // boxes[0] from being read in an empty list.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Warning");
    EXPECT_EQ(boxes[0].text, "The module's built-in language 255 has no word sets for module version 1: word sets 1 "
                             "to 3 and the built-in trigger word stay empty.");
    data.DisconnectModule();
}

// A module version that offers no built-in languages has no word sets: they stay empty without a word.
TEST(ReaderBridges, AModuleVersionWithoutBuiltinLanguagesConnectsWithoutABox)
{
    modulesim::ModuleSimulator simulator;
    // The sample image is taken, given another version and put back before the simulator starts,
    // so the first exchange already reports version 2. No bridge is involved here: the link goes
    // straight to the module simulator.
    modulesim::ModuleImage image = simulator.image();
    image.versionId = 2;
    simulator.setImage(image);
    ASSERT_TRUE(simulator.start()) << simulator.errorText();
    linktest::TestModuleSettings settings;
    settings.setComPort(QString::fromStdString(simulator.portPath()));
    platform::ScriptedUserInterface ui;
    CProgramData data(settings, ui, linktest::bridgeTiming());

    int version = -1;
    int language = -1;
    ASSERT_TRUE(data.ConnectModule(version, language));
    EXPECT_EQ(version, 2);
    // The same four groups are empty as with language 255 on version 1; what differs is that no
    // box may appear.
    for (int g : {17, 18, 19, kBuiltinTriggerGroup}) {
        RecordLock lock(data.voiceData().groups[g].guard);
        EXPECT_EQ(data.voiceData().groups[g].count, 0) << g;
    }
    EXPECT_TRUE(ui.messages().empty());
    // The link is closed while the simulator still runs, and only then is the simulator stopped.
    data.DisconnectModule();
    simulator.stop();
}

}  // namespace
