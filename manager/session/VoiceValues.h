#pragma once

#include <cstdint>

// Results of the module operations that are not a command index. As signed numbers all are below -1,
// while every real result (an index 0-31, or the complement of the trigger word's index) is -1 or more.
constexpr std::int32_t VALUE_NONE = std::int32_t(0xEBAD0000u);      // trained without conflict
constexpr std::int32_t VALUE_UNKNOWN = std::int32_t(0xEBAD0001u);   // reported, but which one was not read
constexpr std::int32_t VALUE_TIMEOUT = std::int32_t(0xEBAD0002u);   // training ended by the module's time-out
constexpr std::int32_t VALUE_NOT_DONE = std::int32_t(0xEBAD0003u);  // the operation did not complete
