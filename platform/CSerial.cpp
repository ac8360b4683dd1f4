/*
 * Drives a serial port through termios, ioctl and poll on a non-blocking descriptor. OpenLink
 * comes first; operations that need the port start with begin(), which clears the last error and
 * refuses a closed port, and end in finish() or failSystem(), which record the result for the
 * object and the thread. Read and Write transfer what they can at once and wait in waitFd against
 * an absolute deadline. WaitForEvent has a poll loop of its own, since it also watches the
 * driver's error counters. Failed system calls are reported as negated errno values.
 */
#include "CSerial.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// One value per thread, shared by all ports the thread uses, so it tells of the latest operation
// on any of them.
thread_local int32_t t_lastError = 0;

// The steady clock does not jump when the system time is set, so waits keep their length.
int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A timeout becomes a fixed end time, so repeated waits cannot add up to more than the caller
// allowed. At 5000 ms a timeout of 200 gives 5200; -1 stands for no deadline.
int64_t deadlineFor(uint32_t timeoutMs) { return timeoutMs == CSerial::kInfinite ? -1 : nowMs() + timeoutMs; }

struct BaudEntry {
    int rate;
    speed_t code;
};

// termios takes codes, not numbers, for the speed. The table serves both directions, and a rate
// missing from it can be neither set nor reported.
constexpr BaudEntry kBaudRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool speedFor(int rate, speed_t& code)
{
    for (const BaudEntry& entry : kBaudRates) {
        if (entry.rate == rate) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

int rateFor(speed_t code)
{
    for (const BaudEntry& entry : kBaudRates) {
        if (entry.code == code)
            return entry.rate;
    }
    return -1;
}

}  // namespace

int32_t lastError() { return t_lastError; }

void setLastError(int32_t code) { t_lastError = code; }

std::string CSerial::ErrorText(int32_t code)
{
    switch (code) {
    case ErrorNone:
        return "The operation completed successfully.";
    case ErrorInvalidHandle:
        return "The serial port is not open.";
    case ErrorInvalidParameter:
        return "A parameter of the serial port operation is missing.";
    case ErrorAlreadyInitialized:
        return "The serial port is already open.";
    case ErrorTimeout:
        return "The serial transfer timed out.";
    case ErrorInvalidArgument:
        return "An argument of the serial port operation is not valid.";
    default:
        break;
    }
    // System errors are stored negated, so the sign is turned back for strerror: -EBUSY gives the
    // text of EBUSY. An unknown code gives an empty string.
    if (IsSystemError(code))
        return std::strerror(-code);
    return {};
}

// "ttyUSB0" becomes "/dev/ttyUSB0", while an absolute path such as "/dev/pts/3" is kept.
std::string CSerial::DevicePathFor(const std::string& name)
{
    if (!name.empty() && name.front() == '/')
        return name;
    return "/dev/" + name;
}

// Returns 0 or a positive errno value, which CSerial::Escape turns into a result code. TIOCMBIS
// and TIOCMBIC touch only the lines named, so changing RTS leaves DTR as it was.
int SerialLineSignals::Escape(int fd, int function)
{
    int result = 0;
    int lines = 0;
    switch (function) {
    case CSerial::EscapeSetXoff:
        result = ::tcflow(fd, TCOOFF);
        break;
    case CSerial::EscapeSetXon:
        result = ::tcflow(fd, TCOON);
        break;
    case CSerial::EscapeSetRts:
        lines = TIOCM_RTS;
        result = ::ioctl(fd, TIOCMBIS, &lines);
        break;
    case CSerial::EscapeClearRts:
        lines = TIOCM_RTS;
        result = ::ioctl(fd, TIOCMBIC, &lines);
        break;
    case CSerial::EscapeSetDtr:
        lines = TIOCM_DTR;
        result = ::ioctl(fd, TIOCMBIS, &lines);
        break;
    case CSerial::EscapeClearDtr:
        lines = TIOCM_DTR;
        result = ::ioctl(fd, TIOCMBIC, &lines);
        break;
    case CSerial::EscapeSetBreak:
        result = ::ioctl(fd, TIOCSBRK);
        break;
    case CSerial::EscapeClearBreak:
        result = ::ioctl(fd, TIOCCBRK);
        break;
    default:
        return EINVAL;
    }
    return result != 0 ? errno : 0;
}

// A null argument selects the standard implementation, so Escape can use m_lineSignals without a
// test.
CSerial::CSerial(std::unique_ptr<SerialLineSignals> lineSignals)
    : m_lineSignals(lineSignals ? std::move(lineSignals) : std::make_unique<SerialLineSignals>())
{
}

CSerial::~CSerial()
{
    if (m_fd >= 0)
        CloseLink();
}

// Resets both error stores, then checks for an open port. It does not record the failure itself;
// the caller passes the code on to finish().
CSerial::Result CSerial::begin()
{
    m_lastError = ErrorNone;
    t_lastError = ErrorNone;
    return m_fd >= 0 ? ErrorNone : ErrorInvalidHandle;
}

// Success leaves the thread's value alone, since begin() has already cleared it.
CSerial::Result CSerial::finish(Result code)
{
    m_lastError = code;
    if (code != ErrorNone)
        t_lastError = code;
    return code;
}

CSerial::Result CSerial::failSystem(int errnoValue) { return finish(SystemError(errnoValue)); }

// On failure the error is already recorded and tio must not be used; the getters then return -1.
bool CSerial::readSettings(termios& tio)
{
    if (Result code = begin())
        return finish(code), false;
    if (::tcgetattr(m_fd, &tio) != 0)
        return failSystem(errno), false;
    finish(ErrorNone);
    return true;
}

CSerial::Result CSerial::OpenLink(const std::string& name)
{
    // begin() cannot be used here, as it would report the closed port as an error.
    m_lastError = ErrorNone;
    t_lastError = ErrorNone;
    const std::string path = DevicePathFor(name);
    if (m_fd >= 0)
        return finish(ErrorAlreadyInitialized);

    // Non-blocking at the descriptor level: every wait below goes through poll.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failSystem(errno);

    // Exclusive use: TIOCEXCL keeps other users out, the lock keeps out other
    // programs of ours even when they run as root (who may pass TIOCEXCL).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A lock held elsewhere is reported as a busy device instead of a call that would block.
        // The value is saved because close may change errno.
        const int err = (errno == EWOULDBLOCK) ? EBUSY : errno;
        ::close(fd);
        return failSystem(err);
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int err = errno;
        ::close(fd);
        return failSystem(err);
    }

    // Raw 8N1 at 9600 baud as the starting configuration; callers set what they need.
    ::cfmakeraw(&tio);
    // CLOCAL makes the port ignore the carrier line, and without CREAD nothing would be received.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB | PARODD | CMSPAR);
    // Keeps a break from entering the data as a zero byte; WaitForEvent learns of breaks from the
    // counters.
    tio.c_iflag |= IGNBRK;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    // With both at 0 a read returns at once, even without data. Read takes a result of 0 as
    // nothing there yet.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int err = errno;
        ::close(fd);
        return failSystem(err);
    }
    ::ioctl(fd, TIOCEXCL);

    // Set only after every step that can close the descriptor again, so a failure up to here
    // leaves the object closed. The two setters below need it to pass begin().
    m_fd = fd;
    m_devicePath = path;
    m_eventsOccurred = 0;
    m_eventChar = 0;
    // The present counts become the baseline, so breaks and errors from before the opening are not
    // reported as new.
    readCounters(m_seenBreaks, m_seenErrors);

    SetEventMask(kEventRxChar | kEventBreak | kEventError);
    return SetReadTimeoutMode(ReadNonBlocking, kReturnImmediately);
}

// Closing a port that is not open counts as success.
CSerial::Result CSerial::CloseLink()
{
    m_lastError = ErrorNone;
    t_lastError = ErrorNone;
    if (m_fd < 0)
        return ErrorNone;
    const int fd = m_fd;
    // Cleared before the close, so the object counts as closed even if that call fails, and the
    // descriptor is not closed twice.
    m_fd = -1;
    m_devicePath.clear();
    m_eventMask = 0;
    // A pseudo-terminal outlives this close while its other end stays open:
    // give up the exclusive mark, or nobody but root could open it again.
    ::ioctl(fd, TIOCNXCL);
    if (::close(fd) != 0)
        return failSystem(errno);
    return ErrorNone;
}

// Starts from the present settings and changes speed, frame and parity alone, so the handshaking
// is kept. All arguments are checked before tcsetattr, so a bad one leaves the port unchanged.
CSerial::Result CSerial::Configure(int baudRate, int dataBits, int parity, int stopBits)
{
    if (Result code = begin())
        return finish(code);
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return failSystem(errno);

    speed_t speed;
    if (!speedFor(baudRate, speed))
        return failSystem(EINVAL);
    tcflag_t size;
    switch (dataBits) {
    case 5:
        size = CS5;
        break;
    case 6:
        size = CS6;
        break;
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        return failSystem(EINVAL);
    }
    // CMSPAR fixes the parity bit instead of computing it: with PARODD it is 1 (mark), without it
    // 0 (space).
    tcflag_t parityFlags;
    switch (parity) {
    case ParityNone:
        parityFlags = 0;
        break;
    case ParityOdd:
        parityFlags = PARENB | PARODD;
        break;
    case ParityEven:
        parityFlags = PARENB;
        break;
    case ParityMark:
        parityFlags = PARENB | CMSPAR | PARODD;
        break;
    case ParitySpace:
        parityFlags = PARENB | CMSPAR;
        break;
    default:
        return failSystem(EINVAL);
    }
    tcflag_t stopFlags;
    switch (stopBits) {
    case OneStopBit:
        stopFlags = 0;
        break;
    case TwoStopBits:
        stopFlags = CSTOPB;
        break;
    default:
        return failSystem(EINVAL);  // one and a half stop bits: termios has no such setting
    }

    // The old bits must go first. CS5 is 0 on Linux, so merely adding it to a port set to CS8
    // would leave 8 data bits.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= size | parityFlags | stopFlags;
    // PARENB adds the parity bit, INPCK has it checked on input. GetParity reports a parity only
    // when both are set.
    if (parity != ParityNone)
        tio.c_iflag |= INPCK;
    else
        tio.c_iflag &= ~INPCK;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return failSystem(errno);
    return finish(ErrorNone);
}

CSerial::Result CSerial::SetEventChar(char eventChar, bool addFlagEvent)
{
    if (Result code = begin())
        return finish(code);
    m_eventChar = eventChar;
    if (addFlagEvent) {
        // SetEventMask replaces the whole mask, so the present bits are passed along with the new
        // one.
        const Result code = SetEventMask(GetEventMask() | kEventRxFlag);
        if (code != ErrorNone)
            return finish(code);
    }
    return finish(ErrorNone);
}

CSerial::Result CSerial::SetEventMask(uint32_t mask)
{
    if (Result code = begin())
        return finish(code);
    m_eventMask = mask;
    return finish(ErrorNone);
}

// Fails on a closed port and on devices whose driver keeps no counters, and then leaves both
// arguments as they were. The four kinds of line error are added up because callers only look for
// a change: 2 framing errors and 1 parity error give 3.
bool CSerial::readCounters(uint32_t& breaks, uint32_t& errors) const
{
    serial_icounter_struct counts{};
    if (m_fd < 0 || ::ioctl(m_fd, TIOCGICOUNT, &counts) != 0)
        return false;
    breaks = uint32_t(counts.brk);
    errors = uint32_t(counts.frame + counts.overrun + counts.parity + counts.buf_overrun);
    return true;
}

// Returns as soon as an event of the mask has occurred and leaves its bits in m_eventsOccurred.
// Breaks and errors counted since the last look are reported without waiting.
CSerial::Result CSerial::WaitForEvent(uint32_t timeoutMs)
{
    if (Result code = begin())
        return finish(code);
    m_eventsOccurred = 0;

    const int64_t deadline = deadlineFor(timeoutMs);
    uint32_t breaks = 0;
    uint32_t errors = 0;
    const bool countersWork = readCounters(breaks, errors);
    const bool watchLine = countersWork && (m_eventMask & (kEventBreak | kEventError));
    // Break and line errors only show in the driver's counters, so they are
    // looked at every few milliseconds while waiting for input.
    constexpr int kLinePollMs = 20;

    for (;;) {
        // A count that differs from the one last seen is an event: 2 seen and 3 now means a new
        // break. The seen values are then updated, so the same break is not reported twice.
        if (watchLine && readCounters(breaks, errors)) {
            if ((m_eventMask & kEventBreak) && breaks != m_seenBreaks)
                m_eventsOccurred |= kEventBreak;
            if ((m_eventMask & kEventError) && errors != m_seenErrors)
                m_eventsOccurred |= kEventError;
            m_seenBreaks = breaks;
            m_seenErrors = errors;
        }
        int waitMs = -1;
        // The time left is worked out anew on each round and cut to the polling step if the line
        // is watched. With 50 ms left the wait is 20, later 20 again, then about 10.
        if (deadline >= 0)
            waitMs = int(std::max<int64_t>(0, deadline - nowMs()));
        if (watchLine)
            waitMs = waitMs < 0 ? kLinePollMs : std::min(waitMs, kLinePollMs);

        // With no events requested, poll still reports a hang-up or an error of the device.
        pollfd p{m_fd, short((m_eventMask & kEventRxChar) ? POLLIN : 0), 0};
        if (m_eventsOccurred == 0) {
            const int ready = ::poll(&p, 1, waitMs);
            // A signal is no failure; the loop goes on unless the deadline has passed.
            if (ready < 0 && errno != EINTR)
                return failSystem(errno);
            if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
                return failSystem(EIO);  // the device went away
            if (ready > 0 && (p.revents & POLLIN))
                m_eventsOccurred |= kEventRxChar;
        }
        if (m_eventsOccurred != 0)
            return finish(ErrorNone);
        // Tested after the poll, so a timeout of 0 still looks once for waiting input.
        if (deadline >= 0 && nowMs() >= deadline)
            return finish(ErrorTimeout);
    }
}

CSerial::Result CSerial::SetHandshaking(int mode)
{
    if (Result code = begin())
        return finish(code);
    // The range test relies on the modes being numbered in a row from HandshakeNone to
    // HandshakeSoftware.
    if (mode < HandshakeNone || mode > HandshakeSoftware)
        return finish(ErrorInvalidArgument);
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return failSystem(errno);
    // Both kinds are cleared first, so switching from one to the other does not leave the two
    // active together.
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (mode == HandshakeHardware)
        tio.c_cflag |= CRTSCTS;
    else if (mode == HandshakeSoftware)
        tio.c_iflag |= IXON | IXOFF;
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return failSystem(errno);

    // Without hardware handshaking DTR and RTS are not driven; with it they
    // are raised so the peer may send. Devices without modem lines (a
    // pseudo-terminal) refuse the request, which does not matter here.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, mode == HandshakeHardware ? TIOCMBIS : TIOCMBIC, &lines);
    return finish(ErrorNone);
}

// Chooses how Read waits. Blocking mode sets the interval to 0, which Read takes as no limit
// between bytes. An unknown mode changes nothing.
CSerial::Result CSerial::SetReadTimeoutMode(int mode, uint32_t readInterval)
{
    if (Result code = begin())
        return finish(code);
    if (mode == ReadNonBlocking)
        m_readInterval = readInterval;
    else if (mode == ReadBlocking)
        m_readInterval = 0;
    else
        return finish(ErrorInvalidArgument);
    m_readMode = mode;
    return finish(ErrorNone);
}

int CSerial::GetBaudRate()
{
    termios tio{};
    if (!readSettings(tio))
        return -1;
    // A speed outside the table also gives -1, but with no error recorded, unlike a failed query.
    return rateFor(::cfgetospeed(&tio));
}

int CSerial::GetDataBits()
{
    termios tio{};
    if (!readSettings(tio))
        return -1;
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

int CSerial::GetParity()
{
    termios tio{};
    if (!readSettings(tio))
        return -1;
    // Mirrors Configure: parity counts as off unless it is both generated and checked.
    if (!(tio.c_iflag & INPCK) || !(tio.c_cflag & PARENB))
        return ParityNone;
    if (tio.c_cflag & CMSPAR)
        return (tio.c_cflag & PARODD) ? ParityMark : ParitySpace;
    return (tio.c_cflag & PARODD) ? ParityOdd : ParityEven;
}

int CSerial::GetStopBits()
{
    termios tio{};
    if (!readSettings(tio))
        return -1;
    return (tio.c_cflag & CSTOPB) ? TwoStopBits : OneStopBit;
}

int CSerial::GetHandshaking()
{
    termios tio{};
    if (!readSettings(tio))
        return -1;
    if (tio.c_cflag & CRTSCTS)
        return HandshakeHardware;
    // Both directions must be on, as SetHandshaking sets them; one alone is reported as no
    // handshaking.
    if ((tio.c_iflag & IXON) && (tio.c_iflag & IXOFF))
        return HandshakeSoftware;
    return HandshakeNone;
}

uint32_t CSerial::GetEventMask() { return m_fd >= 0 ? m_eventMask : 0; }

// On a closed port the result is 0, which may also be a real event character; the recorded error
// tells them apart.
char CSerial::GetEventChar()
{
    if (Result code = begin())
        return finish(code), 0;
    finish(ErrorNone);
    return m_eventChar;
}

// A null text counts as length 0 and succeeds on an open port without writing.
CSerial::Result CSerial::WriteString(const char* text, uint32_t* written, uint32_t timeoutMs)
{
    return Write(text, text ? uint32_t(std::strlen(text)) : 0, written, timeoutMs);
}

// Waits until the descriptor is ready, the deadline passes or the device is gone. Running out of
// time is told through timedOut and not as an error, because Read treats the end of a byte
// interval as success. Nothing is recorded here; the caller does that.
CSerial::Result CSerial::waitFd(short events, int64_t deadlineMs, bool& timedOut, bool& hungUp)
{
    timedOut = false;
    hungUp = false;
    for (;;) {
        int waitMs = -1;
        if (deadlineMs >= 0) {
            // Worked out again after an interrupted poll, so signals do not lengthen the wait.
            const int64_t left = deadlineMs - nowMs();
            if (left <= 0) {
                timedOut = true;
                return ErrorNone;
            }
            waitMs = int(left);
        }
        pollfd p{m_fd, events, 0};
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return SystemError(errno);
        }
        if (ready == 0) {
            timedOut = true;
            return ErrorNone;
        }
        if (p.revents & POLLNVAL)
            return SystemError(EBADF);
        // The device went away (an unplugged adapter, the far end of a
        // pseudo-terminal closed); what it sent before may still be read.
        hungUp = (p.revents & (POLLHUP | POLLERR)) != 0;
        // Both can hold at once: data sent before the hang-up is still there to be read, so the
        // caller gets the flag and decides.
        if ((p.revents & events) || hungUp)
            return ErrorNone;
    }
}

// Returns once the driver has accepted all bytes, which may be before they are sent; Flush waits
// for that. The deadline covers the whole call, and after a failure the count tells how much was
// accepted.
CSerial::Result CSerial::Write(const void* buffer, uint32_t length, uint32_t* written, uint32_t timeoutMs)
{
    uint32_t ownCount = 0;
    uint32_t& count = written ? *written : ownCount;
    count = 0;
    if (Result code = begin())
        return finish(code);

    const auto* bytes = static_cast<const unsigned char*>(buffer);
    const int64_t deadline = deadlineFor(timeoutMs);
    while (count < length) {
        const ssize_t n = ::write(m_fd, bytes + count, length - count);
        if (n > 0) {
            // The driver may take a part: if 6 of 10 bytes are accepted, the next write starts at
            // offset 6 with 4 left.
            count += uint32_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return failSystem(errno);
        // Reached when the output buffer is full. The first write comes before any wait, so a
        // timeout of 0 still sends what fits.
        bool timedOut = false;
        bool hungUp = false;
        if (Result code = waitFd(POLLOUT, deadline, timedOut, hungUp))
            return finish(code);
        if (timedOut)
            return finish(ErrorTimeout);
        if (hungUp)
            return failSystem(EIO);
    }
    return finish(ErrorNone);
}

// Takes what has already arrived, then waits according to the mode set by SetReadTimeoutMode. The
// count is valid after a timeout or an error too and tells how many bytes are in the buffer.
CSerial::Result CSerial::Read(void* buffer, uint32_t length, uint32_t* read, uint32_t timeoutMs)
{
    uint32_t ownCount = 0;
    uint32_t& count = read ? *read : ownCount;
    count = 0;
    if (Result code = begin())
        return finish(code);

    auto* bytes = static_cast<unsigned char*>(buffer);
    // Reads until the buffer is full or nothing more is there, without waiting. It is used before
    // the first wait and after each later one, and leaves recording an error to the caller.
    auto readAvailable = [&]() -> Result {
        while (count < length) {
            const ssize_t n = ::read(m_fd, bytes + count, length - count);
            if (n > 0) {
                count += uint32_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                return SystemError(errno);
            break;  // nothing more has arrived yet
        }
        return ErrorNone;
    };

    if (Result code = readAvailable())
        return finish(code);
    if (count == length || length == 0)
        return finish(ErrorNone);
    if (m_readMode == ReadNonBlocking && m_readInterval == kReturnImmediately)
        return finish(ErrorNone);

    // Blocking mode waits for the whole length; a read interval ends the read
    // once that long passes between two bytes after the first one.
    const bool useInterval = m_readMode == ReadNonBlocking && m_readInterval != 0;
    const int64_t deadline = deadlineFor(timeoutMs);
    while (count < length) {
        int64_t waitUntil = deadline;
        // The interval starts with the first byte, so a silent line is limited by the deadline
        // alone. At 400 with an interval of 50 the wait ends at 450, or at 420 if that is the
        // deadline.
        if (useInterval && count > 0) {
            const int64_t intervalEnd = nowMs() + m_readInterval;
            waitUntil = deadline < 0 ? intervalEnd : std::min(deadline, intervalEnd);
        }
        bool timedOut = false;
        bool hungUp = false;
        if (Result code = waitFd(POLLIN, waitUntil, timedOut, hungUp))
            return finish(code);
        if (timedOut) {
            // The clock tells which limit ended the wait: the deadline is a timeout, the interval
            // a normal end with fewer bytes.
            if (deadline >= 0 && nowMs() >= deadline)
                return finish(ErrorTimeout);
            return finish(ErrorNone);  // the interval between bytes ran out
        }
        // After a hang-up, remaining bytes are still collected round by round; the error comes
        // once a round brings none.
        const uint32_t before = count;
        if (Result code = readAvailable())
            return finish(code);
        // A tty reads as empty rather than failing once it is hung up.
        if (hungUp && count == before)
            return failSystem(EIO);
    }
    return finish(ErrorNone);
}

// Discards received bytes not yet read and written bytes not yet sent, while Flush waits for the
// latter to go out.
CSerial::Result CSerial::Purge()
{
    if (Result code = begin())
        return finish(code);
    if (::tcflush(m_fd, TCIOFLUSH) != 0)
        return failSystem(errno);
    return finish(ErrorNone);
}

CSerial::Result CSerial::Flush()
{
    if (Result code = begin())
        return finish(code);
    // A signal may interrupt the drain, which is then started again. There is no timeout, so
    // output held up by handshaking keeps the caller here.
    while (::tcdrain(m_fd) != 0) {
        if (errno != EINTR)
            return failSystem(errno);
    }
    return finish(ErrorNone);
}

CSerial::Result CSerial::Escape(int function)
{
    if (Result code = begin())
        return finish(code);
    // Unknown codes are turned away here with ErrorInvalidArgument, before the line signals see
    // them. A new function needs a case both here and in SerialLineSignals::Escape.
    switch (function) {
    case EscapeSetXoff:
    case EscapeSetXon:
    case EscapeSetRts:
    case EscapeClearRts:
    case EscapeSetDtr:
    case EscapeClearDtr:
    case EscapeSetBreak:
    case EscapeClearBreak:
        break;
    default:
        return finish(ErrorInvalidArgument);
    }
    if (const int err = m_lineSignals->Escape(m_fd, function))
        return failSystem(err);
    return finish(ErrorNone);
}

// Afterwards WaitForEvent reports only breaks and errors that come later. Received data is not
// touched.
CSerial::Result CSerial::ClearError()
{
    if (Result code = begin())
        return finish(code);
    // Breaks and line errors the driver counted so far are taken as seen.
    readCounters(m_seenBreaks, m_seenErrors);
    return finish(ErrorNone);
}

}  // namespace platform
