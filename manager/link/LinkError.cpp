/*
 * Turns a last-error code into the sentence shown to the user. The link's own codes are matched
 * first, the rest go to the serial port's table, and a code that neither knows is shown by its
 * number. A settings failure is the one case with free text, which is kept beside the code.
 */
#include "manager/link/LinkError.h"

#include "platform/CSerial.h"

#include <QCoreApplication>

namespace LinkError {

namespace {

thread_local QString t_settingsFailure;

}  // namespace

// Code and text are both kept per thread, so text() has to run on the thread that failed; a second
// failure replaces the reason.
void keepSettingsFailure(const QString& reason)
{
    t_settingsFailure = reason;
    platform::setLastError(kSettingsNotKept);
}

QString text(std::int32_t code)
{
    switch (code) {
    case kSettingsNotKept:
        return t_settingsFailure;
    case kWaitTimeout:
        return QCoreApplication::translate("LinkError", "The wait operation timed out.");
    case kBadUnit:
        return QCoreApplication::translate("LinkError", "The system cannot find the device specified.");
    case kBadFormat:
        return QCoreApplication::translate("LinkError", "The relay program file is damaged or of another kind.");
    case kCrc:
        return QCoreApplication::translate("LinkError", "Data error (cyclic redundancy check).");
    case kBadLength:
        return QCoreApplication::translate("LinkError", "The device returned fewer bytes than were sent.");
    case kCanNotComplete:
        return QCoreApplication::translate("LinkError", "Cannot complete this function.");
    case kWriteFault:
        return QCoreApplication::translate("LinkError", "The system cannot write to the specified device.");
    default:
        break;
    }
    const std::string serial = platform::CSerial::ErrorText(code);
    if (!serial.empty())
        return QString::fromStdString(serial);
    return QCoreApplication::translate("LinkError", "Unknown error %1.").arg(code);
}

}  // namespace LinkError
