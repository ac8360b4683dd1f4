#pragma once

#include <QString>
#include <cstdint>

// Reasons a proxy leaves in the thread's last error besides the serial port's own codes.
namespace LinkError {
// No reply from the module within the time the session gave.
constexpr std::int32_t kWaitTimeout = 258;
// There is no device to download a relay program to.
constexpr std::int32_t kBadUnit = 20;

// The text the session appends to a failure message for a last-error code.
QString text(std::int32_t code);
}  // namespace LinkError
