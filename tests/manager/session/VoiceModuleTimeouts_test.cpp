// Replies that never come: the session waits its time (at least), then reports the failure
// with the reason, and stays usable. Times are in the session's reply units (100 ms in the program).

#include "ReplyCases.h"

#include <QElapsedTimer>
#include <chrono>

using namespace sessiontest;
using namespace std::chrono_literals;
using modulesim::Fault;
using modulesim::Reply;
using platform::CSerial;

namespace {

class VoiceModuleTimeouts : public SessionTest {
protected:
    // Each test waits a whole reply time-out; the simulator answers every other exchange at once.
    static void SetUpTestSuite() { connect(linktest::fastTiming(nullptr, 5ms)); }
};

TEST_F(VoiceModuleTimeouts, SilenceEndsTheWaitWithTheWaitTimeout)
{
    sim().addFault(Fault::silence('m'));
    QElapsedTimer timer;
    timer.start();
    std::uint32_t mask = 0;
    EXPECT_FALSE(module().ReadGroupMask(mask));
    EXPECT_GE(timer.elapsed(), units(30) - linktest::kClockGrainMs);  // the reply time-out of 30 units is a floor
    const auto boxes = ui().messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, withReason("Could not read active group mask.\n", LinkError::kWaitTimeout));
}

TEST_F(VoiceModuleTimeouts, ASilentRecognitionIsAFailureAndThePromptGoesBeforeTheBox)
{
    // A module time-out of 0 s leaves the session 20 units to wait for a recognition.
    ASSERT_TRUE(module().SetTimeout(0));
    prompt().clear();
    sim().addFault(Fault::silence('d'));
    QElapsedTimer timer;
    timer.start();
    int result = 12345;
    EXPECT_FALSE(module().RecognizeCommand(4, result));
    EXPECT_GE(timer.elapsed(), units(20) - linktest::kClockGrainMs);
    EXPECT_EQ(result, 12345);
    const auto boxes = ui().messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, withReason("Could not recognize commands in group 4.\n", LinkError::kWaitTimeout));
    EXPECT_EQ(prompt().events(), (std::vector<QString>{"show:Speak now...", "hide"}));
    EXPECT_EQ(prompt().boxesAtEvents(), (std::vector<std::size_t>{0, 0}));
    ASSERT_TRUE(module().SetTimeout(5));
}

}  // namespace
