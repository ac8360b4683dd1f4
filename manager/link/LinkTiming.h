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

    // The BASIC Stamp bridge: before each byte sent.
    Duration stampEchoPause{10};
    // A single-byte read while identifying the Stamp model: short, so absent models are passed over quickly.
    Duration stampIdentifyReadTimeout{100};
    // The reset: DTR raised with the break held, then the break alone, then the settle before the purge.
    Duration stampResetDtr{10};
    Duration stampResetBreak{50};
    Duration stampResetSettle{20};
    // After the switch back to 9600 baud, before the relay program's start is awaited.
    Duration stampStartPause{50};
    // The relay program's first byte after it starts.
    Duration stampRelayStartTimeout{3000};
    // Around the relay's start byte on entering control mode.
    Duration stampControlPause{100};

    // The robot-controller bridge: each single-byte read while identifying the controller, the first probe
    // on every port.
    Duration controllerIdentifyReadTimeout{1000};
    // Before control mode is entered.
    Duration controllerWake{1500};
    // Between two reads of the mailbox, and around a command.
    Duration controllerPoll{50};
    // After the controller's end byte of a relay download.
    Duration controllerDownloadEnd{1000};

    // Spends a pause.
    std::function<void(Duration)> sleep = [](Duration pause) { std::this_thread::sleep_for(pause); };
};
