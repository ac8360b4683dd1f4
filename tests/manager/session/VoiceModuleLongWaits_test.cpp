// Operations that give the module longer than the usual 30 reply units (3 s in the program): a reply that
// comes after them still counts.

#include "SessionFixture.h"

#include <QElapsedTimer>

using namespace sessiontest;
using namespace std::chrono_literals;
using modulesim::Fault;

namespace {

class VoiceModuleLongWaits : public SessionTest {
protected:
    // A late reply only ever comes later, so short units cannot make these pass by luck; units of 10 ms leave
    // the reply hundreds of milliseconds before the wait ends, for a loaded machine that wakes the simulator late.
    static void SetUpTestSuite() { connect(linktest::fastTiming(nullptr, 10ms)); }
};

TEST_F(VoiceModuleLongWaits, ResetAllWaitsPastTheUsualTimeout)
{
    sim().addFault(Fault::delay('r', units(35)));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(module().ResetAll());
    EXPECT_GT(timer.elapsed(), units(30));
    EXPECT_TRUE(ui().messages().empty());
}

TEST_F(VoiceModuleLongWaits, RecognitionWaitsForTheModulesOwnTimeoutAndMore)
{
    ASSERT_TRUE(module().SetTimeout(5));  // recognition then waits 70 units
    sim().addFault(Fault::delay('d', units(35)));
    int result = -1;
    EXPECT_TRUE(module().RecognizeCommand(1, result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ui().messages().empty());
}

}  // namespace
