// The reason texts the session appends to its failure messages: the link's own reasons, the serial
// port's results and the system's errors each keep their text, and none is taken for another.

#include "manager/link/LinkError.h"
#include "platform/CSerial.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using platform::CSerial;

namespace {

TEST(LinkErrorText, EachReasonHasItsOwnText)
{
    struct Row {
        std::int32_t code;
        QString text;
    };
    const Row rows[] = {
        {LinkError::kWaitTimeout, "The wait operation timed out."},
        {LinkError::kBadUnit, "The system cannot find the device specified."},
        {LinkError::kBadFormat, "The relay program file is damaged or of another kind."},
        {LinkError::kCrc, "Data error (cyclic redundancy check)."},
        {LinkError::kBadLength, "The device returned fewer bytes than were sent."},
        {LinkError::kCanNotComplete, "Cannot complete this function."},
        {LinkError::kWriteFault, "The system cannot write to the specified device."},
        {CSerial::ErrorNone, "The operation completed successfully."},
        {CSerial::ErrorInvalidHandle, "The serial port is not open."},
        {CSerial::ErrorInvalidParameter, "A parameter of the serial port operation is missing."},
        {CSerial::ErrorAlreadyInitialized, "The serial port is already open."},
        {CSerial::ErrorTimeout, "The serial transfer timed out."},
        {CSerial::ErrorInvalidArgument, "An argument of the serial port operation is not valid."},
        {CSerial::SystemError(ENOENT), QString::fromUtf8(std::strerror(ENOENT))},
        {CSerial::SystemError(EBUSY), QString::fromUtf8(std::strerror(EBUSY))},
        {1000, "Unknown error 1000."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LinkError::text(row.code), row.text) << row.code;
}

}  // namespace
