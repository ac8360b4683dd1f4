#pragma once

// The application data connected once per test program to the module simulator on the fast test timing,
// with a scripted user. Each test starts from the sample image, no faults and an empty log, and reads the
// module into the image without the reader threads.

#include "manager/LinkTestTiming.h"
#include "manager/app/ProgramSettings.h"
#include "manager/model/CProgramData.h"
#include "manager/session/SessionFixture.h"

#include <ModuleSimulator.h>
#include <gtest/gtest.h>

#include <memory>

namespace apptest {

struct ModuleConnection {
    modulesim::ModuleSimulator simulator;
    apptest::ProgramSettings testSettings;
    platform::ScriptedUserInterface ui;
    sessiontest::RecordingPrompt prompt{ui};
    std::unique_ptr<CProgramData> data;
};

class ModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_connection = new ModuleConnection;
        ASSERT_TRUE(s_connection->simulator.start()) << s_connection->simulator.errorText();
        ASSERT_TRUE(s_connection->testSettings.settings.SetComPort(
            QString::fromStdString(s_connection->simulator.portPath())));
        s_connection->data =
            std::make_unique<CProgramData>(s_connection->testSettings.moduleSettings, s_connection->ui,
                                           sessiontest::keptUpBy(s_connection->simulator, linktest::fastTiming()));
        s_connection->data->voiceModule().setPromptWindow(&s_connection->prompt);
        int version = -1;
        int language = 0;
        ASSERT_TRUE(s_connection->data->ConnectModule(version, language));
    }

    static void TearDownTestSuite()
    {
        if (s_connection && s_connection->data) {
            s_connection->data->voiceModule().setPromptWindow(nullptr);
            s_connection->data->DisconnectModule();
        }
        delete s_connection;
        s_connection = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_connection, nullptr);
        loadImage(modulesim::ModuleImage::sample());
    }

    // Puts the image into the module and reads all of it, as the readers would.
    static void loadImage(const modulesim::ModuleImage& image)
    {
        sim().setImage(image);
        sim().clearFaults();
        data().voiceData().soundTablePresent = image.versionId > 0;
        data().voiceData().ResetModel(false);
        data().voiceData().ReadSoundTableGroup(module());
        for (int g = 0; g < kUserGroups; ++g) {
            const int count = data().voiceData().ReadGroupCount(module(), g);
            for (int j = 0; j < count; ++j)
                data().voiceData().ReadCommandEntry(module(), g, j);
        }
        sim().clearLog();
        ui().clear();
        prompt().clear();
    }

    static modulesim::ModuleSimulator& sim() { return s_connection->simulator; }
    static platform::ScriptedUserInterface& ui() { return s_connection->ui; }
    static sessiontest::RecordingPrompt& prompt() { return s_connection->prompt; }
    static CProgramData& data() { return *s_connection->data; }
    static CVoiceModule& module() { return s_connection->data->voiceModule(); }
    static CVoiceGroup& group(int g) { return s_connection->data->voiceData().groups[g]; }

    // The letters of the commands the module received, in order.
    static std::string letters()
    {
        std::string out;
        for (const auto& command : sim().commands())
            out += char(command[0]);
        return out;
    }

    static inline ModuleConnection* s_connection = nullptr;
};

}  // namespace apptest
