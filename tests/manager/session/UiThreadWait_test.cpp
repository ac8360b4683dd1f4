// The user-interface thread's wait for a worker that the program's quit interrupts.

#include "manager/session/UiThreadWait.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// What the worker and the user-interface thread tell each other. Shared, so that a call the wait never
// served touches nothing gone when it runs later.
struct Exchange {
    std::mutex mutex;
    std::condition_variable changed;
    int served = 0;  // calls handed over that ran
    int sleeps = 0;  // times the user-interface thread went to sleep in its event dispatcher
    int passes = 0;  // times it went into its event dispatcher, asleep or not

    // Waits, on the worker, until `ready` holds; a bound only for a wait that never ends.
    template <typename Ready> bool waitFor(Ready ready)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 30s, ready);
    }
    void note(int& count)
    {
        {
            std::lock_guard lock(mutex);
            ++count;
        }
        changed.notify_all();
    }
};

// Hands the user-interface thread a call, as a reader hands it a message box, and waits until it ran and
// the thread went to sleep again.
bool handOver(const std::shared_ptr<Exchange>& exchange, const std::function<void()>& call)
{
    int sleepsBefore = 0;
    int servedBefore = 0;
    {
        std::lock_guard lock(exchange->mutex);
        sleepsBefore = exchange->sleeps;
        servedBefore = exchange->served;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [exchange, call] {
            call();
            exchange->note(exchange->served);
        },
        Qt::QueuedConnection);
    return exchange->waitFor([&] { return exchange->served > servedBefore; })
           && exchange->waitFor([&] { return exchange->sleeps > sleepsBefore; });
}

// The program quits while the user-interface thread waits for a worker: the wait still serves the calls the
// worker hands it, sleeps between them instead of going round without events, and ends when the worker ends.
TEST(RunWhileDispatching, AfterAQuitTheWaitSleepsOnTheWorkerAndStillServesItsCalls)
{
    auto exchange = std::make_shared<Exchange>();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    QObject counting;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &counting, [exchange] {
        exchange->note(exchange->sleeps);
        exchange->note(exchange->passes);
    });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &counting,
                     [exchange] { exchange->note(exchange->passes); });

    constexpr int kCallsAfterQuit = 5;
    bool quit = false;
    int servedAfterQuit = 0;
    int passesAfterQuit = -1;
    bool workEnded = false;
    bool endedAfterWork = false;
    QTimer::singleShot(0, [&] {
        runWhileDispatching([&] {
            quit = handOver(exchange, [] { QCoreApplication::exit(7); });
            int passesAtQuit = 0;
            {
                std::lock_guard lock(exchange->mutex);
                passesAtQuit = exchange->passes;
            }
            while (servedAfterQuit < kCallsAfterQuit && handOver(exchange, [] {}))
                ++servedAfterQuit;
            std::lock_guard lock(exchange->mutex);
            passesAfterQuit = exchange->passes - passesAtQuit;
            workEnded = true;
        });
        endedAfterWork = workEnded;
    });
    EXPECT_EQ(QCoreApplication::exec(), 7);

    EXPECT_TRUE(quit);
    EXPECT_EQ(servedAfterQuit, kCallsAfterQuit);
    EXPECT_TRUE(endedAfterWork);
    // A few passes for each call that woke it, where a wait that went round would count thousands.
    EXPECT_GE(passesAfterQuit, kCallsAfterQuit);
    EXPECT_LE(passesAfterQuit, 4 * kCallsAfterQuit);
}

}  // namespace
