// Playing a sentence gives the module 100 reply units (10 s in the program) to finish speaking, not the
// usual 30.

#include "SessionFixture.h"

#include <QElapsedTimer>
#include <chrono>

using namespace sessiontest;
using namespace std::chrono_literals;
using modulesim::Fault;

namespace {

class VoiceModulePlaying : public SessionTest {
protected:
    // A late reply only ever comes later, so short units cannot make this pass by luck; units of 10 ms leave
    // the reply hundreds of milliseconds before the wait ends, for a loaded machine that wakes the simulator late.
    static void SetUpTestSuite() { connect(linktest::fastTiming(nullptr, 10ms)); }
};

TEST_F(VoiceModulePlaying, WaitsPastTheUsualTimeoutForTheSentenceToEnd)
{
    sim().addFault(Fault::delay('w', units(35)));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(module().PlaySentence(2, 256));
    EXPECT_GT(timer.elapsed(), units(30));
    EXPECT_EQ(lastCommand(), bytes({'w', v(0), v(2), v(15)}));
    EXPECT_TRUE(ui().messages().empty());
}

}  // namespace
