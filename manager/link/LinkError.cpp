#include "manager/link/LinkError.h"

#include "platform/CSerial.h"

namespace LinkError {

QString text(std::int32_t code)
{
    switch (code) {
    case kWaitTimeout:
        return QStringLiteral("The wait operation timed out.");
    case kBadUnit:
        return QStringLiteral("The system cannot find the device specified.");
    default:
        break;
    }
    const std::string serial = platform::CSerial::ErrorText(code);
    if (!serial.empty())
        return QString::fromStdString(serial);
    return QStringLiteral("Unknown error %1.").arg(code);
}

}  // namespace LinkError
