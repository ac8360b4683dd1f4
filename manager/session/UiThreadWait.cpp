#include "manager/session/UiThreadWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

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
