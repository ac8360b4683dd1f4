#pragma once

// One serial port on POSIX termios, shared by every program that talks to a
// device over a serial line (the voice module, its bridges, the demo board).
//
// Every operation returns a Result and keeps it as the port's last error;
// getters return their failure value instead. A failure the system reports is
// its errno, negated (SystemError), so it never meets one of our results nor a
// reason the link code above adds. ErrorText() describes any of them.
//
// A CSerial has no lock: one thread at a time may use it.

#include <cstdint>
#include <memory>
#include <string>

struct termios;

namespace platform {

// The calling thread's last error: operations of CSerial set it to the code
// they end with, and the link code above them passes reasons on through it.
int32_t lastError();
void setLastError(int32_t code);

// Carries out the functions of CSerial::Escape on an open device. A
// pseudo-terminal has no modem lines and drops a break, so a test peer on one
// gives its port a SerialLineSignals of its own to learn of them.
class SerialLineSignals {
public:
    virtual ~SerialLineSignals() = default;
    // 0, or the errno of the failure.
    virtual int Escape(int fd, int function);
};

class CSerial {
public:
    enum Result : int32_t {
        ErrorNone = 0,
        ErrorInvalidHandle = 1,       // port not open
        ErrorInvalidParameter = 2,    // port enumeration without a callback
        ErrorAlreadyInitialized = 3,  // OpenLink on an open port
        ErrorTimeout = 4,             // a transfer or wait did not complete in time
        ErrorInvalidArgument = 5,     // unknown handshaking or read mode, or escape function
    };
    static Result SystemError(int errnoValue) { return Result(-errnoValue); }
    static bool IsSystemError(int32_t code) { return code < 0; }
    // The text for a result or a system error; empty for other codes.
    static std::string ErrorText(int32_t code);

    enum Parity : int {
        ParityNone = 0,
        ParityOdd = 1,
        ParityEven = 2,
        ParityMark = 3,
        ParitySpace = 4
    };
    enum StopBits : int {
        OneStopBit = 0,
        OneAndHalfStopBits = 1,
        TwoStopBits = 2
    };
    enum Handshaking : int {
        HandshakeNone = 0,
        HandshakeHardware = 1,
        HandshakeSoftware = 2
    };
    enum ReadTimeoutMode : int {
        ReadNonBlocking = 0,
        ReadBlocking = 1
    };

    // Event bits of SetEventMask and WaitForEvent.
    static constexpr uint32_t kEventRxChar = 0x0001;
    static constexpr uint32_t kEventRxFlag = 0x0002;
    static constexpr uint32_t kEventBreak = 0x0040;
    static constexpr uint32_t kEventError = 0x0080;

    // Extended functions of Escape.
    enum EscapeFunction : int {
        EscapeSetXoff = 1,
        EscapeSetXon = 2,
        EscapeSetRts = 3,
        EscapeClearRts = 4,
        EscapeSetDtr = 5,
        EscapeClearDtr = 6,
        EscapeSetBreak = 8,
        EscapeClearBreak = 9,
    };

    // A time-out without limit.
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;
    // Read interval of ReadNonBlocking that makes a read return at once with what has arrived.
    static constexpr uint32_t kReturnImmediately = 0xFFFFFFFFu;

    // Without line signals of its own the port sends them to the device.
    explicit CSerial(std::unique_ptr<SerialLineSignals> lineSignals = nullptr);
    virtual ~CSerial();
    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;

    // A name without a leading "/" is taken under /dev ("ttyUSB0" opens /dev/ttyUSB0).
    // The port is opened exclusively.
    virtual Result OpenLink(const std::string& name);
    virtual Result CloseLink();
    virtual Result Configure(int baudRate, int dataBits = 8, int parity = ParityNone, int stopBits = OneStopBit);
    // The character is kept for GetEventChar; a pseudo-terminal or tty cannot
    // signal it, so WaitForEvent never reports kEventRxFlag.
    virtual Result SetEventChar(char eventChar, bool addFlagEvent = true);
    virtual Result SetEventMask(uint32_t mask);
    // Waits until an event of the mask occurs; the events are then in GetEventsOccurred().
    virtual Result WaitForEvent(uint32_t timeoutMs = kInfinite);
    virtual Result SetHandshaking(int mode);
    virtual Result SetReadTimeoutMode(int mode, uint32_t readInterval = kReturnImmediately);
    virtual int GetBaudRate();
    virtual int GetDataBits();
    virtual int GetParity();
    virtual int GetStopBits();
    virtual int GetHandshaking();
    virtual uint32_t GetEventMask();
    virtual char GetEventChar();
    virtual Result WriteString(const char* text, uint32_t* written = nullptr, uint32_t timeoutMs = kInfinite);
    virtual Result Write(const void* buffer, uint32_t length, uint32_t* written = nullptr,
                         uint32_t timeoutMs = kInfinite);
    // On a time-out the bytes that did arrive stay in the buffer and `read` counts them.
    virtual Result Read(void* buffer, uint32_t length, uint32_t* read = nullptr, uint32_t timeoutMs = kInfinite);

    virtual Result Purge();  // discards pending input and output
    virtual Result Flush();  // waits until the output has been sent
    virtual Result Escape(int function);
    virtual Result ClearError();  // clears the port's error state (overrun, parity, framing, break)

    virtual bool IsOpen() const { return m_fd >= 0; }
    Result GetLastError() const { return m_lastError; }
    uint32_t GetEventsOccurred() const { return m_eventsOccurred; }
    // The device path the open port uses, e.g. "/dev/ttyUSB0".
    const std::string& DevicePath() const { return m_devicePath; }

    // The device path a port name stands for.
    static std::string DevicePathFor(const std::string& name);

private:
    Result begin();
    Result finish(Result code);
    Result failSystem(int errnoValue);
    // The port's current settings for the getters; false (last error set) when they cannot be read.
    bool readSettings(::termios& tio);
    Result waitFd(short events, int64_t deadlineMs, bool& timedOut, bool& hungUp);
    bool readCounters(uint32_t& breaks, uint32_t& errors) const;

    std::unique_ptr<SerialLineSignals> m_lineSignals;
    Result m_lastError = ErrorNone;
    int m_fd = -1;
    uint32_t m_eventsOccurred = 0;
    uint32_t m_eventMask = 0;
    std::string m_devicePath;
    char m_eventChar = 0;
    int m_readMode = ReadNonBlocking;
    uint32_t m_readInterval = kReturnImmediately;
    // Break and error counts already reported by WaitForEvent.
    uint32_t m_seenBreaks = 0;
    uint32_t m_seenErrors = 0;
};

}  // namespace platform
