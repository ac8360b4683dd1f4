/*
 * Each yield handles the events pending on the calling thread, then returns.
 */
#include "platform/LongOperation.h"

#include <QCoreApplication>

namespace platform {

void EventLoopOperation::yield() { QCoreApplication::processEvents(); }

}  // namespace platform
