#pragma once

#include "platform/CSerial.h"

#include <vector>

// Line signals for a port on a pseudo-terminal, which carries none: each Escape function is
// written down, then sent to the device as usual so the port's result stays the system's.
class RecordingLineSignals : public platform::SerialLineSignals {
public:
    explicit RecordingLineSignals(std::vector<int>& functions) : m_functions(functions) {}

    int Escape(int fd, int function) override
    {
        m_functions.push_back(function);
        return SerialLineSignals::Escape(fd, function);
    }

private:
    std::vector<int>& m_functions;
};
