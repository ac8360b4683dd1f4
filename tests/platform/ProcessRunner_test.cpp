#include "platform/ProcessRunner.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QObject>
#include <functional>

namespace {

// Counts the yields of a wait and answers each with `onYield`.
class YieldingOperation : public platform::SilentLongOperation {
public:
    void yield() override
    {
        ++yields;
        if (onYield)
            onYield();
    }

    int yields = 0;
    std::function<void()> onYield;
};

// The stand-in sleeps far longer than any test runs: each run below ends only by a cancel that reached it
// during the wait.
class ProcessRunnerTest : public ::testing::Test {
protected:
    const platform::ProcessRequest m_sleeper{
        QStringLiteral(PHON_FAKES_DIR "/record_args"), {}, {}, platform::ProcessOutput::Discard, {}};
    ScopedEnv m_sleep{"RECORD_SLEEP_MS", "600000"};
    QObject m_receiver;  // takes the posted calls; its end drops those still waiting
};

TEST_F(ProcessRunnerTest, TheWaitRunsNoEventLoopOfItsOwnButYieldsThroughTheOperation)
{
    YieldingOperation operation;
    platform::ProcessRunner runner(operation);
    operation.onYield = [&] { runner.cancel(); };
    bool delivered = false;
    QMetaObject::invokeMethod(
        &m_receiver, [&] { delivered = true; }, Qt::QueuedConnection);

    const platform::ProcessResult result = runner.run(m_sleeper);

    EXPECT_EQ(result.end, platform::ProcessResult::End::Canceled);
    EXPECT_GE(operation.yields, 1);
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(runner.isRunning());
}

TEST_F(ProcessRunnerTest, WithoutAnOperationTheWaitDeliversTheEventsThatCancelIt)
{
    platform::ProcessRunner runner;
    QMetaObject::invokeMethod(
        &m_receiver, [&] { runner.cancel(); }, Qt::QueuedConnection);

    EXPECT_EQ(runner.run(m_sleeper).end, platform::ProcessResult::End::Canceled);
}

}  // namespace
