// Operations that give the module longer than the usual 3 s: a reply that comes after 3 s still counts.

#include "SessionFixture.h"

#include <QElapsedTimer>

using namespace sessiontest;
using modulesim::Fault;

namespace {

class VoiceModuleLongWaits : public SessionTest {};

TEST_F(VoiceModuleLongWaits, ResetAllWaitsPastTheUsualTimeout)
{
    sim().addFault(Fault::delay('r', 3500));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(module().ResetAll());
    EXPECT_GE(timer.elapsed(), 3500);
    EXPECT_TRUE(ui().messages().empty());
}

TEST_F(VoiceModuleLongWaits, RecognitionWaitsForTheModulesOwnTimeoutAndMore)
{
    ASSERT_TRUE(module().SetTimeout(5));  // recognition then waits 7 s
    sim().addFault(Fault::delay('d', 3500));
    int result = -1;
    EXPECT_TRUE(module().RecognizeCommand(1, result));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ui().messages().empty());
}

}  // namespace
