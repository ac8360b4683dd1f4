#pragma once

#include "platform/CSerial.h"

#include <StampSimulator.h>

#include <vector>

// The line signals of a port whose far end is the Stamp simulator on a pseudo-terminal, which carries
// neither break nor DTR: each Escape function reaches the simulator (and is written down), then goes to
// the device as usual so the port's result stays the system's.
class StampLineSignals : public platform::SerialLineSignals {
public:
    StampLineSignals(bridgesim::StampSimulator& stamp, std::vector<int>* functions = nullptr)
        : m_stamp(stamp), m_functions(functions)
    {
    }

    int Escape(int fd, int function) override
    {
        if (m_functions)
            m_functions->push_back(function);
        m_stamp.lineSignal(function);
        return SerialLineSignals::Escape(fd, function);
    }

private:
    bridgesim::StampSimulator& m_stamp;
    std::vector<int>* m_functions;
};
