/*
 * Opens the module's port and builds the byte dialogue in layers: SendWait writes one byte at the
 * module's pace, SendRead adds a one-byte answer, SendExpect compares it, and DetectDirect chains
 * them into the handshake. OpenModuleLink has to succeed before the others are of use.
 */
#include "manager/link/SerialLink.h"

#include "manager/link/LinkError.h"

using platform::CSerial;

std::unique_ptr<CSerial> MakeSerialPort(const SerialPortMaker& makePort,
                                        std::unique_ptr<platform::SerialLineSignals> lineSignals)
{
    return makePort ? makePort() : std::make_unique<CSerial>(std::move(lineSignals));
}

// The initialisers follow the declaration order: serial refers to what port holds, and readTimeout
// is taken from the timing member, so neither pair may be swapped in the struct.
SerialLink::SerialLink(const LinkTiming& linkTiming, std::unique_ptr<platform::SerialLineSignals> lineSignals,
                       const SerialPortMaker& makePort)
    : port(MakeSerialPort(makePort, std::move(lineSignals))), serial(*port), timing(linkTiming),
      readTimeout(int(timing.readTimeout.count()))
{
}

bool SerialLink::OpenModuleLink(const QString& port)
{
    if (serial.OpenLink(port.toStdString()) != CSerial::ErrorNone)
        return false;
    // Any later step that fails closes the port again but keeps that step's reason.
    const auto failed = [this] {
        const std::int32_t reason = platform::lastError();
        serial.CloseLink();
        platform::setLastError(reason);
        return false;
    };
    if (serial.Configure(9600, 8, CSerial::ParityNone, CSerial::OneStopBit) != CSerial::ErrorNone)
        return failed();
    if (serial.SetHandshaking(CSerial::HandshakeNone) != CSerial::ErrorNone)
        return failed();
    serial.Escape(CSerial::EscapeSetDtr);  // lines a pseudo-terminal lacks are no reason to fail
    if (serial.SetEventMask(CSerial::kEventBreak) != CSerial::ErrorNone)
        return failed();
    if (serial.SetReadTimeoutMode(CSerial::ReadBlocking) != CSerial::ErrorNone)
        return failed();
    timing.sleep(timing.settle);
    // Purged after the pause, so that bytes which arrived while the module settled are not taken
    // for its first reply.
    serial.Purge();
    // Drops the error that the optional DTR step may have left.
    platform::setLastError(CSerial::ErrorNone);
    return true;
}

bool SerialLink::SendWait(std::uint8_t byte)
{
    if (serial.Write(&byte, 1, nullptr, CSerial::kInfinite) != CSerial::ErrorNone)
        return false;
    serial.Flush();
    timing.sleep(timing.bytePause);
    return true;
}

bool SerialLink::ReadByte(std::uint8_t& byte, int milliseconds)
{
    std::uint32_t count = 0;
    // The count decides, not the result: it stays 0 when no byte came.
    serial.Read(&byte, 1, &count, std::uint32_t(milliseconds));
    return count == 1;
}

bool SerialLink::ReadReply(std::uint8_t& reply, int timeout)
{
    if (ReadByte(reply, timeout * int(timing.replyUnit.count())))
        return true;
    // Other port errors keep their own code.
    if (platform::lastError() == CSerial::ErrorTimeout)
        platform::setLastError(LinkError::kWaitTimeout);
    return false;
}

bool SerialLink::SendRead(std::uint8_t byte, std::uint8_t& reply)
{
    return SendWait(byte) && ReadByte(reply, readTimeout);
}

bool SerialLink::SendExpect(std::uint8_t byte, std::uint8_t expected)
{
    std::uint8_t reply = 0;
    return SendRead(byte, reply) && reply == expected;
}

bool SerialLink::DetectDirect(std::uint8_t& id)
{
    std::uint8_t any = 0;
    std::uint8_t echo = 0;
    // The first 'b' may be answered by any byte, the second must give 'o'. The chain stops at the
    // first missing answer, so a silent port costs one read time-out.
    return SendRead('b', any) && SendExpect('b', 'o') && SendRead('x', echo) && echo == 'x' && SendRead(0x20, id);
}
