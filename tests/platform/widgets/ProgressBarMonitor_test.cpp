#include "platform/widgets/ProgressBarMonitor.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTest>

#include <memory>
#include <thread>

namespace {

// The reader passes report from their own threads: the bar changes only on the user-interface thread, in
// the order the reports came.
TEST(ProgressBarMonitor, ReportsFromAnotherThreadReachTheBarInOrder)
{
    QProgressBar bar;
    platform::ProgressBarMonitor monitor(&bar);
    std::thread reader([&] {
        monitor.setProgress(3, 17);
        monitor.setProgress(7, 17);
    });
    reader.join();
    EXPECT_EQ(bar.maximum(), 100);  // nothing yet: the calls wait for the event loop
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.value() == 7; }));
    EXPECT_EQ(bar.maximum(), 17);

    monitor.setProgress(1, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.maximum() == 1 && bar.value() == 1; }));
    EXPECT_FALSE(monitor.abortRequested());
    EXPECT_FALSE(monitor.buttonPressed());
}

TEST(ProgressBarMonitor, ABarThatIsGoneTakesNoReports)
{
    auto bar = std::make_unique<QProgressBar>();
    platform::ProgressBarMonitor monitor(bar.get());
    monitor.setProgress(2, 4);
    bar.reset();
    monitor.setProgress(3, 4);
    QCoreApplication::processEvents();
    SUCCEED();
}

}  // namespace
