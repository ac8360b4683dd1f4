#pragma once

// One serial port on POSIX termios, shared by every program that talks to a
// device over a serial line (the voice module, its bridges, the demo board).
//
// Every operation returns an error code (0 = success) and keeps it as the
// port's last error; getters return their failure value instead. Codes are
// the numbers of CSerial::Error, or a system error (errno) flagged with
// kSystemErrorFlag so it can never be mistaken for one of ours.
// ErrorText() describes any of them.
//
// A CSerial has no lock: one thread at a time may use it.

#include <cstdint>
#include <functional>
#include <string>

struct termios;

namespace platform {

// The calling thread's last error: operations of CSerial set it to the code
// they end with, and the link code above them passes reasons on through it.
int32_t lastError();
void setLastError(int32_t code);

class CSerial {
public:
    enum Error : int32_t {
        ErrorNone = 0,
        ErrorInvalidFunction = 1,                     // finite time-out on a port opened without it
        ErrorInvalidHandle = 6,                       // port not open
        ErrorInvalidParameter = 87,                   // port enumeration without a callback
        ErrorAlreadyInitialized = 1247,               // OpenLink on an open port
        ErrorTimeout = 1460,                          // a transfer or wait did not complete in time
        ErrorInvalidArgument = int32_t(0x80070057u),  // unknown mode or line setting
    };
    // Set on codes that carry a system errno in their low bits.
    static constexpr int32_t kSystemErrorFlag = 0x20000000;
    static int32_t SystemError(int errnoValue) { return kSystemErrorFlag | errnoValue; }
    static bool IsSystemError(int32_t code) { return code > 0 && (code & kSystemErrorFlag) != 0; }
    // The text for a code of this class or a flagged system code; empty for others.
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

    CSerial();
    virtual ~CSerial();
    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;

    // A name without a leading "/" is taken under /dev ("ttyUSB0" opens /dev/ttyUSB0).
    // The port is opened exclusively; queue sizes are accepted and ignored (the
    // kernel sizes its own buffers). Only a port opened with `overlapped` takes
    // finite time-outs, as callers of this class expect.
    virtual int32_t OpenLink(const std::string& name, uint32_t inputQueue = 0, uint32_t outputQueue = 0,
                             bool overlapped = true);
    virtual int32_t CloseLink();
    virtual int32_t Configure(int baudRate, int dataBits = 8, int parity = ParityNone, int stopBits = OneStopBit);
    // The character is kept for GetEventChar; a pseudo-terminal or tty cannot
    // signal it, so WaitForEvent never reports kEventRxFlag.
    virtual int32_t SetEventChar(char eventChar, bool addFlagEvent = true);
    virtual int32_t SetEventMask(uint32_t mask);
    // Waits until an event of the mask occurs; the events are then in GetEventsOccurred().
    virtual int32_t WaitForEvent(uint32_t timeoutMs = kInfinite);
    virtual int32_t SetHandshaking(int mode);
    virtual int32_t SetReadTimeoutMode(int mode, uint32_t readInterval = kReturnImmediately);
    virtual int GetBaudRate();
    virtual int GetDataBits();
    virtual int GetParity();
    virtual int GetStopBits();
    virtual int GetHandshaking();
    virtual uint32_t GetEventMask();
    virtual char GetEventChar();
    virtual int32_t WriteString(const char* text, uint32_t* written = nullptr, uint32_t timeoutMs = kInfinite);
    virtual int32_t Write(const void* buffer, uint32_t length, uint32_t* written = nullptr,
                          uint32_t timeoutMs = kInfinite);
    // On a time-out the bytes that did arrive stay in the buffer and `read` counts them.
    virtual int32_t Read(void* buffer, uint32_t length, uint32_t* read = nullptr, uint32_t timeoutMs = kInfinite);

    int32_t Purge();  // discards pending input and output
    int32_t Flush();  // waits until the output has been sent
    int32_t Escape(int function);
    int32_t ClearError();  // clears the port's error state (overrun, parity, framing, break)

    bool IsOpen() const { return m_fd >= 0; }
    int32_t GetLastError() const { return m_lastError; }
    uint32_t GetEventsOccurred() const { return m_eventsOccurred; }
    // The device path the open port uses, e.g. "/dev/ttyUSB0".
    const std::string& DevicePath() const { return m_devicePath; }

    // The device path a port name stands for.
    static std::string DevicePathFor(const std::string& name);

    // Line signals (DTR, RTS, break) cannot cross a pseudo-terminal. A test peer
    // on one installs this hook to learn of each Escape made on any port, with
    // the port's device path; nullptr removes it.
    using LineSignalHook = std::function<void(const std::string& devicePath, int function)>;
    static void SetLineSignalHook(LineSignalHook hook);

private:
    int32_t begin();
    int32_t finish(int32_t code);
    int32_t failSystem(int errnoValue);
    // The port's current settings for the getters; false (last error set) when they cannot be read.
    bool readSettings(::termios& tio);
    int32_t waitFd(short events, int64_t deadlineMs, bool& timedOut, bool& hungUp);
    bool readCounters(uint32_t& breaks, uint32_t& errors) const;

    int32_t m_lastError = 0;
    int m_fd = -1;
    uint32_t m_eventsOccurred = 0;
    uint32_t m_eventMask = 0;
    bool m_overlapped = false;
    std::string m_devicePath;
    char m_eventChar = 0;
    int m_readMode = ReadNonBlocking;
    uint32_t m_readInterval = kReturnImmediately;
    // Break and error counts already reported by WaitForEvent.
    uint32_t m_seenBreaks = 0;
    uint32_t m_seenErrors = 0;
};

}  // namespace platform
