// Recognition and training wait past the module's own time-out, recognition longer than training.

#include "ReplyCases.h"

#include <QTest>

using namespace sessiontest;
using namespace std::chrono_literals;
using modulesim::Fault;

namespace {

class VoiceModuleListenTimeouts : public SessionTest {
protected:
    // Room on both sides of the late reply, 5 units of 60 ms: a reply accepted or missed by a few
    // milliseconds proves nothing, and a loaded machine may wake the simulator a few hundred late.
    static void SetUpTestSuite() { connect(linktest::fastTiming(nullptr, 60ms)); }
};

TEST_F(VoiceModuleListenTimeouts, TrainingGivesTheModuleOneSecondLessThanRecognition)
{
    // Past the module's own time-out, training waits 10 units (1 s in the program) for its end and
    // recognition 20: with a module time-out of 0 s a reply 15 units late still ends a recognition but
    // not a training.
    ASSERT_TRUE(module().SetTimeout(0));
    struct Row {
        const char* name;
        char letter;
        std::function<bool()> run;
        QString failure;  // empty: the late reply is taken
    };
    int result = 0;
    int error = 0;
    const std::vector<Row> rows = {
        {"word", 'i', [&] { return module().RecognizeWord(1, result); }, ""},
        {"command", 'd', [&] { return module().RecognizeCommand(1, result); }, ""},
        {"training", 't', [&] { return module().TrainCommand(1, 2, result, error); },
         withReason("Could not train command 2 of group 1.\n", LinkError::kWaitTimeout)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui().clear();
        sim().addFault(Fault::delay(row.letter, units(15)));
        const std::size_t sentBefore = sim().sent().size();
        EXPECT_EQ(row.run(), row.failure.isEmpty());
        const auto boxes = ui().messages();
        if (row.failure.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, row.failure);
            // Let the late reply come before the next exchange discards it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return sim().sent().size() > sentBefore; }, 5000));
        }
    }
    ASSERT_TRUE(module().SetTimeout(5));
}

}  // namespace
