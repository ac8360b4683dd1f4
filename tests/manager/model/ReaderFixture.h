#pragma once

// The application data connected to the module simulator on the fast test timing, with a record of the
// passes the readers finished.

#include "manager/LinkTestTiming.h"
#include "manager/model/CProgramData.h"
#include "manager/session/SessionFixture.h"

#include <ModuleSimulator.h>
#include <gtest/gtest.h>

#include <QTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace readertest {

class PassCounter : public CProgramNotify {
public:
    void PostReaderDone() override
    {
        std::lock_guard lock(m_mutex);
        ++m_passes;
    }
    int passes() const
    {
        std::lock_guard lock(m_mutex);
        return m_passes;
    }

private:
    mutable std::mutex m_mutex;
    int m_passes = 0;
};

// A module image whose groups 1 to `groups` hold `commands` commands each, labelled by group and index
// ("G1_C12" as the module spells it).
inline modulesim::ModuleImage fullImage(int groups, int commands) { return modulesim::ModuleImage::filled(groups, commands); }

// Word sets 1 to 3 and the trigger word, as the English word-set menu names them.
inline void expectEnglishWords(CVoiceData& data)
{
    const std::pair<int, std::vector<QString>> sets[] = {
        {17, {"Action", "Move", "Turn", "Run", "Look", "Attack", "Stop", "Hello"}},
        {18, {"Left", "Right", "Up", "Down", "Forward", "Backward"}},
        {19, {"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"}},
        {kBuiltinTriggerGroup, {"Robot"}},
    };
    for (const auto& [g, names] : sets) {
        CVoiceGroup& group = data.groups[g];
        RecordLock lock(group.guard);
        EXPECT_TRUE(group.read) << g;
        ASSERT_EQ(group.count, int(names.size())) << g;
        for (int k = 0; k < group.count; ++k) {
            EXPECT_TRUE(group.entries[k].valid) << g << " " << k;
            EXPECT_EQ(group.entries[k].label, names[std::size_t(k)]) << g << " " << k;
        }
    }
}

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.start()) << simulator.errorText();
        testSettings.setComPort(QString::fromStdString(simulator.portPath()));
        data = std::make_unique<CProgramData>(testSettings, ui, sessiontest::keptUpBy(simulator, timing));
        data->groupReader().SetNotify(&groupPasses);
        data->commandReader().SetNotify(&commandPasses);
    }

    void TearDown() override
    {
        data.reset();
        simulator.stop();
    }

    bool connect()
    {
        int version = -1;
        int language = 0;
        return data->ConnectModule(version, language);
    }

    // Waits, serving calls handed to this thread, until the counter reaches `passes`.
    static bool waitForPasses(const PassCounter& counter, int passes, int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] { return counter.passes() >= passes; }, timeoutMs);
    }

    CVoiceData& image() { return data->voiceData(); }
    CVoiceGroup& group(int g) { return data->voiceData().groups[g]; }

    // The tests hold exchanges back for a while (a reply 150 ms late) to have other threads meet them; the
    // reply time-out of 30 units (3 s) is only a bound, which a late reply meets however loaded the machine.
    // A fixture that needs other reply units sets them in its constructor.
    LinkTiming timing = linktest::fastTiming(nullptr, std::chrono::milliseconds(100));
    modulesim::ModuleSimulator simulator;
    linktest::TestModuleSettings testSettings;
    platform::ScriptedUserInterface ui;
    PassCounter groupPasses;
    PassCounter commandPasses;
    std::unique_ptr<CProgramData> data;
};

}  // namespace readertest
