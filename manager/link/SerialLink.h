#pragma once

#include "manager/link/LinkTiming.h"
#include "platform/CSerial.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// Makes the port a link talks through. Without one a link talks to the system's device; the fuzz target
// gives a port whose peer lives in the same process.
using SerialPortMaker = std::function<std::unique_ptr<platform::CSerial>()>;
// The maker's port, else a system port with the line signals.
std::unique_ptr<platform::CSerial> MakeSerialPort(const SerialPortMaker& makePort,
                                                  std::unique_ptr<platform::SerialLineSignals> lineSignals);

// The serial port of a proxy with the time-out of its single-byte reads, and the byte exchanges the
// direct link is made of. Every byte written is flushed and followed by a pause the module needs.
struct SerialLink {
    // Without line signals of its own the port sends them to the device.
    explicit SerialLink(const LinkTiming& linkTiming = {},
                        std::unique_ptr<platform::SerialLineSignals> lineSignals = nullptr,
                        const SerialPortMaker& makePort = {});

    std::unique_ptr<platform::CSerial> port;
    platform::CSerial& serial;
    LinkTiming timing;
    // Milliseconds.
    int readTimeout;

    // Opens the port at 9600 baud 8N1 without handshaking and gives the module time to settle.
    bool OpenModuleLink(const QString& port);
    // Writes the byte, waits until it is sent, then pauses.
    bool SendWait(std::uint8_t byte);
    // SendWait, then one byte within the read time-out.
    bool SendRead(std::uint8_t byte, std::uint8_t& reply);
    // SendRead; true only when the expected byte came.
    bool SendExpect(std::uint8_t byte, std::uint8_t expected);
    void SetReadTimeout(int milliseconds) { readTimeout = milliseconds; }
    // Brings the module to the state where it takes commands and reads its id byte.
    bool DetectDirect(std::uint8_t& id);
    // One byte within `milliseconds`; true when it came.
    bool ReadByte(std::uint8_t& byte, int milliseconds);
    // The module's one-byte reply within `timeout` reply units; a reply that does not come is told as the
    // wait's time-out, as the session expects of every proxy.
    bool ReadReply(std::uint8_t& reply, int timeout);
};
