#pragma once

#include <QString>
#include <cstdint>

// Reasons a proxy leaves in the thread's last error besides the serial port's own codes.
namespace LinkError {
// No reply from the module within the time the session gave.
constexpr std::int32_t kWaitTimeout = 258;
// There is no device to download a relay program to.
constexpr std::int32_t kBadUnit = 20;
// A relay program file that cannot be loaded as it is.
constexpr std::int32_t kBadFormat = 11;
// A relay program packet whose bytes do not add up to 0.
constexpr std::int32_t kCrc = 23;
// The device echoed less of a relay program packet than was sent.
constexpr std::int32_t kBadLength = 24;
// The device did not take what was sent as it was sent.
constexpr std::int32_t kCanNotComplete = 1003;
// The device reported that it could not store a relay program packet.
constexpr std::int32_t kWriteFault = 29;
// The program's settings file could not keep a value the link keeps there; the text is the reason last given
// to keepSettingsFailure() on this thread.
constexpr std::int32_t kSettingsNotKept = 1013;

// Keeps why the settings file could not keep a value, and makes kSettingsNotKept the thread's last error.
void keepSettingsFailure(const QString& reason);

// The text the session appends to a failure message for a last-error code.
QString text(std::int32_t code);
}  // namespace LinkError
