#pragma once

#include <chrono>
#include <functional>
#include <thread>

// The pauses and time-outs of the module link, in one object the link is given. The defaults are the
// pace the module needs and the program uses them; tests give shorter read waits and a pause that only
// records, so they need not wait for the module.
struct LinkTiming {
    using Duration = std::chrono::milliseconds;

    // After the port is opened, for the module to settle.
    Duration settle{2500};
    // After each byte written, before anything else happens.
    Duration bytePause{50};
    // A single-byte read while detecting: short, so a port without a module is passed over quickly.
    Duration detectReadTimeout{250};
    // Every other single-byte read of the link.
    Duration readTimeout{1000};
    // The unit of the reply time-outs the session gives.
    Duration replyUnit{100};
    // Spends a pause.
    std::function<void(Duration)> sleep = [](Duration pause) { std::this_thread::sleep_for(pause); };
};
