#include "manager/session/UiThreadWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// Touched on the user-interface thread only.
int awaitedWork = 0;

}  // namespace

bool uiThreadAwaitsWork() { return isUiThread() && awaitedWork > 0; }

bool isUiThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void dispatchCallsFromOtherThreads()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(application, QEvent::MetaCall);
}

void runWhileDispatching(const std::function<void()>& work)
{
    if (!isUiThread()) {
        work();
        return;
    }
    ++awaitedWork;
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A dialog opened meanwhile runs a loop of its own, which may take the quit, and once the program quits
    // every loop returns at once: sleep until the worker's end, or a call it hands over, wakes the thread.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    worker.join();
    --awaitedWork;
}
