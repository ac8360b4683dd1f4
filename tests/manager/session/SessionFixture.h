#pragma once

// A module session connected to the module simulator over a pseudo-terminal, on the fast test timing.
// One connection serves every test of a program; each test starts from the sample image with no faults
// and an empty log.

#include "manager/LinkTestTiming.h"
#include "manager/TestModuleSettings.h"
#include "manager/session/CVoiceModule.h"
#include "manager/session/PromptWindow.h"
#include "support/ScriptedUserInterface.h"

#include <ModuleSimulator.h>
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <mutex>
#include <vector>

namespace sessiontest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes(std::initializer_list<int> values)
{
    Bytes out;
    for (int value : values)
        out.push_back(std::uint8_t(value));
    return out;
}

// The byte a value travels as.
inline std::uint8_t v(int value) { return std::uint8_t(0x41 + value); }

// Records what the session asks of the prompt window, in order.
class RecordingPrompt : public PromptWindow {
public:
    explicit RecordingPrompt(const platform::ScriptedUserInterface& ui) : m_ui(ui) {}
    void showPrompt(const QString& text) override { add("show:" + text); }
    void hidePrompt() override { add("hide"); }
    void setWaitCursor(bool on) override { add(on ? "cursor:on" : "cursor:off"); }
    std::vector<QString> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // How many message boxes had been shown when each event happened.
    std::vector<std::size_t> boxesAtEvents() const
    {
        std::lock_guard lock(m_mutex);
        return m_boxes;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
        m_boxes.clear();
    }

private:
    void add(const QString& event)
    {
        const std::size_t boxes = m_ui.messages().size();
        std::lock_guard lock(m_mutex);
        m_events.push_back(event);
        m_boxes.push_back(boxes);
    }
    const platform::ScriptedUserInterface& m_ui;
    mutable std::mutex m_mutex;
    std::vector<QString> m_events;
    std::vector<std::size_t> m_boxes;
};

// `timing` with the simulator catching up in each of its pauses (linktest::keptUp).
inline LinkTiming keptUpBy(modulesim::ModuleSimulator& simulator, const LinkTiming& timing)
{
    return linktest::keptUp(timing, [&simulator] { simulator.catchUp(); });
}

using linktest::TestModuleSettings;

struct Connection {
    explicit Connection(const LinkTiming& linkTiming) : timing(linkTiming) {}
    LinkTiming timing;
    modulesim::ModuleSimulator simulator;
    TestModuleSettings settings;
    platform::ScriptedUserInterface ui;
    RecordingPrompt prompt{ui};
    std::unique_ptr<CVoiceModule> module;
};

class SessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { connect(linktest::fastTiming()); }

    // A fixture that needs another reply unit defines its own SetUpTestSuite with this.
    static void connect(const LinkTiming& timing)
    {
        s_connection = new Connection(timing);
        s_connection->timing = keptUpBy(s_connection->simulator, timing);
        ASSERT_TRUE(s_connection->simulator.start()) << s_connection->simulator.errorText();
        s_connection->settings.setComPort(QString::fromStdString(s_connection->simulator.portPath()));
        s_connection->module =
            std::make_unique<CVoiceModule>(s_connection->settings, s_connection->ui, nullptr, s_connection->timing);
        s_connection->module->setPromptWindow(&s_connection->prompt);
        ASSERT_TRUE(s_connection->module->Connect());
        ASSERT_TRUE(s_connection->module->EnterControlMode());
    }

    static void TearDownTestSuite()
    {
        if (s_connection && s_connection->module)
            s_connection->module->ClosePort();
        delete s_connection;
        s_connection = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_connection, nullptr);
        sim().setImage(modulesim::ModuleImage::sample());
        sim().clearFaults();
        sim().clearLog();
        ui().clear();
        prompt().clear();
    }

    static modulesim::ModuleSimulator& sim() { return s_connection->simulator; }
    static platform::ScriptedUserInterface& ui() { return s_connection->ui; }
    static RecordingPrompt& prompt() { return s_connection->prompt; }
    static CVoiceModule& module() { return *s_connection->module; }
    static TestModuleSettings& settings() { return s_connection->settings; }
    // `count` reply units of the session's timing, in milliseconds.
    static int units(int count) { return linktest::units(s_connection->timing, count); }

    // The last command the module received, letter and argument bytes.
    static Bytes lastCommand()
    {
        const auto commands = sim().commands();
        return commands.empty() ? Bytes{} : commands.back();
    }

    static inline Connection* s_connection = nullptr;
};

}  // namespace sessiontest
