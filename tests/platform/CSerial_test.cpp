/*
 * Tests the serial port class on pseudo-terminals, so that no real device is needed. The fixture
 * opens the slave end with the port under test, while a peer on the master end plays the device:
 * it sends, receives or hangs up. The tests check results, byte counts and elapsed time together,
 * because a transfer that fails may still have moved bytes and a mode shows only in how long a
 * call waits. Errors are followed to the three places they appear: the returned code, the port's
 * own last error and the platform's.
 */
#include "platform/CSerial.h"

#include "support/RecordingLineSignals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using platform::CSerial;

namespace {

// A pseudo-terminal: the port under test opens its slave path, the test
// plays the device on the master side.
class PtyPeer {
public:
    // The slave end is closed again as soon as its path is known, because the port under test has
    // to open it itself. The master is made non-blocking, so send and receive wait in poll with a
    // limit.
    PtyPeer()
    {
        int slave = -1;
        char name[256] = {};
        // Raw mode keeps the terminal from echoing, translating line ends or acting on control
        // characters, which would change the bytes under test.
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&m_master, &slave, name, &raw, nullptr) == 0) {
            m_slavePath = name;
            ::close(slave);
            ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~PtyPeer()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    bool ok() const { return m_master >= 0; }
    const std::string& path() const { return m_slavePath; }

    // The device goes away, as an unplugged adapter does.
    void hangUp()
    {
        ::close(m_master);
        // Keeps the destructor from closing the same descriptor a second time.
        m_master = -1;
    }

    void send(const std::vector<unsigned char>& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            // A write may take only part of the bytes, so it goes on from where the last one
            // stopped and waits for room when the terminal is full.
            const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += size_t(n);
            else
                waitFor(POLLOUT, 1000);
        }
    }

    // Collects `count` bytes, or what came within the time-out.
    std::vector<unsigned char> receive(size_t count, int timeoutMs = 5000)
    {
        std::vector<unsigned char> out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Waits in short slices of 50 ms, so the deadline is looked at often even when nothing
        // arrives.
        while (out.size() < count && std::chrono::steady_clock::now() < end) {
            unsigned char buf[512];
            // Asks for no more than is still missing, so bytes beyond the count stay in the
            // terminal for the next call.
            const ssize_t n = ::read(m_master, buf, std::min(sizeof buf, count - out.size()));
            if (n > 0)
                out.insert(out.end(), buf, buf + n);
            else
                waitFor(POLLIN, 50);
        }
        return out;
    }

private:
    // The result of poll is not needed: the callers try their read or write again either way.
    void waitFor(short events, int ms)
    {
        pollfd p{m_master, events, 0};
        ::poll(&p, 1, ms);
    }

    int m_master = -1;
    std::string m_slavePath;
};

class CSerialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        // Leaves the port open in its non-blocking mode. Tests that need reads to wait call
        // setUpLikeTheLinks first.
        ASSERT_EQ(port.OpenLink(peer.path()), 0) << CSerial::ErrorText(port.GetLastError());
    }

    // What the module links do right after opening.
    void setUpLikeTheLinks(int baud = 9600)
    {
        ASSERT_EQ(port.Configure(baud, 8, CSerial::ParityNone, CSerial::OneStopBit), 0);
        ASSERT_EQ(port.SetHandshaking(CSerial::HandshakeNone), 0);
        ASSERT_EQ(port.SetEventMask(CSerial::kEventBreak), 0);
        ASSERT_EQ(port.SetReadTimeoutMode(CSerial::ReadBlocking), 0);
    }

    static long long msSince(std::chrono::steady_clock::time_point start)
    {
        // Taken from the steady clock, so a change of the system time cannot disturb the limits.
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    }

    // Declared before the port, so the port is closed first and the peer's end is still there when
    // that happens.
    PtyPeer peer;
    CSerial port;
};

TEST(CSerialNames, PortNamesWithoutSlashAreTakenUnderDev)
{
    struct Row {
        const char* name;
        const char* path;
    };
    // It is a leading slash that counts: "pts/3" has one inside and still goes under /dev, while
    // "/tmp/virtual-port" is used as it stands.
    const Row rows[] = {
        {"ttyUSB0", "/dev/ttyUSB0"},
        {"pts/3", "/dev/pts/3"},
        {"/dev/ttyS1", "/dev/ttyS1"},
        {"/tmp/virtual-port", "/tmp/virtual-port"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CSerial::DevicePathFor(row.name), row.path) << row.name;
}

TEST(CSerialErrors, EachResultAndSystemErrorHasItsText)
{
    struct Row {
        int32_t code;
        std::string text;
    };
    // A system error has the text that strerror gives for its errno, and an unknown code gives an
    // empty string and not a made-up message.
    const Row rows[] = {
        {CSerial::ErrorNone, "The operation completed successfully."},
        {CSerial::ErrorInvalidHandle, "The serial port is not open."},
        {CSerial::ErrorInvalidParameter, "A parameter of the serial port operation is missing."},
        {CSerial::ErrorAlreadyInitialized, "The serial port is already open."},
        {CSerial::ErrorTimeout, "The serial transfer timed out."},
        {CSerial::ErrorInvalidArgument, "An argument of the serial port operation is not valid."},
        {CSerial::SystemError(ENOENT), std::strerror(ENOENT)},
        {CSerial::SystemError(EBUSY), std::strerror(EBUSY)},
        {CSerial::SystemError(EIO), std::strerror(EIO)},
        {1000, ""},  // not one of ours: the caller describes it
    };
    for (const Row& row : rows)
        EXPECT_EQ(CSerial::ErrorText(row.code), row.text) << row.code;

    // A system error is never taken for one of ours, nor the other way round.
    for (int32_t code : {CSerial::ErrorNone, CSerial::ErrorInvalidHandle, CSerial::ErrorInvalidParameter,
                         CSerial::ErrorAlreadyInitialized, CSerial::ErrorTimeout, CSerial::ErrorInvalidArgument})
        EXPECT_FALSE(CSerial::IsSystemError(code)) << code;
    // Errno values are small numbers, so SystemError has to move them to where they cannot meet
    // the class's own codes; one integer can then carry either kind.
    for (int errnoValue : {EPERM, ENOENT, EINVAL, EBUSY, EIO, ENOTTY})
        EXPECT_TRUE(CSerial::IsSystemError(CSerial::SystemError(errnoValue))) << errnoValue;
}

TEST(CSerialClosed, EveryOperationOnAClosedPortGivesInvalidHandle)
{
    CSerial port;
    unsigned char byte = 0;
    // Starts at a value that no one-byte read could give, so the check for 0 shows that a failing
    // read writes the count as well.
    uint32_t count = 99;
    EXPECT_EQ(port.Read(&byte, 1, &count, 100), CSerial::ErrorInvalidHandle);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(port.Write(&byte, 1, &count), CSerial::ErrorInvalidHandle);
    EXPECT_EQ(port.Configure(9600), CSerial::ErrorInvalidHandle);
    EXPECT_EQ(port.Purge(), CSerial::ErrorInvalidHandle);
    EXPECT_EQ(port.Escape(CSerial::EscapeSetDtr), CSerial::ErrorInvalidHandle);
    // A getter has no room for an error code, so it returns -1 and the reason is found in the last
    // error.
    EXPECT_EQ(port.GetBaudRate(), -1);
    EXPECT_EQ(port.GetLastError(), CSerial::ErrorInvalidHandle);
    EXPECT_EQ(platform::lastError(), CSerial::ErrorInvalidHandle);
    EXPECT_EQ(port.GetEventMask(), 0u);
    // Closing a port that is not open is no error, so clean-up code may call it without asking
    // first.
    EXPECT_EQ(port.CloseLink(), 0);
}

TEST(CSerialOpen, AMissingDeviceGivesTheSystemError)
{
    CSerial port;
    const int32_t code = port.OpenLink("/nonexistent/ttyNothing");
    EXPECT_EQ(code, CSerial::SystemError(ENOENT));
    EXPECT_FALSE(port.IsOpen());
    // A failed open also leaves its code in the platform's last error, as failing transfers do.
    EXPECT_EQ(platform::lastError(), code);
    EXPECT_FALSE(CSerial::ErrorText(code).empty());
}

TEST_F(CSerialTest, ASecondOpenIsRefusedAndTheFirstStaysUsable)
{
    EXPECT_EQ(port.OpenLink(peer.path()), CSerial::ErrorAlreadyInitialized);
    EXPECT_TRUE(port.IsOpen());

    CSerial other;
    // The two refusals differ: the same object knows that it is open already, while another object
    // gets the system's "busy" for the device.
    EXPECT_EQ(other.OpenLink(peer.path()), CSerial::SystemError(EBUSY));
    EXPECT_FALSE(other.IsOpen());

    // Once the first one lets go, the port can be had again.
    EXPECT_EQ(port.CloseLink(), 0);
    EXPECT_EQ(port.CloseLink(), 0);
    EXPECT_EQ(other.OpenLink(peer.path()), 0);
}

// Whether a user other than root can open the path (run in a child that drops root).
bool openableByAnotherUser(const std::string& path)
{
    // Giving up root cannot be taken back, so a child does it and the test process keeps its
    // rights. The child leaves by _exit, so the clean-up of the test program does not run in it
    // too.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // do it. If either call fails, the exit status is 2 and the path counts as not openable.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the terminal
        // from becoming the child's controlling one.
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was killed by a signal counts as "no", like one that could not open the path.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(CSerialTest, OtherUsersAreKeptOutOnlyWhileThePortIsOpen)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // The file mode lets everybody in, so a refusal below can only come from the open port and not
    // from the permissions.
    ASSERT_EQ(::chmod(peer.path().c_str(), 0666), 0);
    EXPECT_FALSE(openableByAnotherUser(peer.path()));
    // The pseudo-terminal lives on after the close (its other end is open):
    // the exclusive mark must not stay behind.
    ASSERT_EQ(port.CloseLink(), 0);
    EXPECT_TRUE(openableByAnotherUser(peer.path()));
}

TEST_F(CSerialTest, ABlockingReadThatTimesOutKeepsWhatArrived)
{
    setUpLikeTheLinks();
    peer.send({0x41, 0x42});
    unsigned char buf[4] = {};
    uint32_t count = 0;
    const auto start = std::chrono::steady_clock::now();
    // Four bytes are asked for and two are there. The read reports the time-out but still hands
    // over both and counts them.
    EXPECT_EQ(port.Read(buf, 4, &count, 100), CSerial::ErrorTimeout);
    // The lower limit is a little under the 100 ms asked for, to allow for clock and timer
    // rounding; the upper one leaves room for a slow machine.
    EXPECT_GE(msSince(start), 80);
    EXPECT_LT(msSince(start), 3000);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buf[0], 0x41);
    EXPECT_EQ(buf[1], 0x42);
    EXPECT_EQ(platform::lastError(), CSerial::ErrorTimeout);

    // The port stays open and the next read gets the next bytes.
    peer.send({0x43});
    EXPECT_EQ(port.Read(buf, 1, &count, 2000), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(buf[0], 0x43);
    // A success sets the platform's last error back to 0, so an old time-out is not taken for a
    // new one.
    EXPECT_EQ(platform::lastError(), 0);
}

TEST_F(CSerialTest, AWriteTheDeviceDoesNotTakeTimesOutAndThePortStaysUsable)
{
    setUpLikeTheLinks();
    // The peer reads nothing, so the pseudo-terminal's buffers fill up.
    std::vector<unsigned char> bytes(1 << 20, 0x5A);
    uint32_t count = 0;
    const auto start = std::chrono::steady_clock::now();
    // The buffer holds 1 << 20 bytes, that is 1048576, far more than the terminal keeps for a peer
    // that does not read. The write therefore stops part of the way, and the count tells how far
    // it came.
    EXPECT_EQ(port.Write(bytes.data(), uint32_t(bytes.size()), &count, 100), CSerial::ErrorTimeout);
    EXPECT_GE(msSince(start), 80);
    EXPECT_LT(msSince(start), 3000);
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, bytes.size());
    EXPECT_EQ(platform::lastError(), CSerial::ErrorTimeout);

    // What the device already took arrives; the port still reads.
    EXPECT_LE(peer.receive(count, 300).size(), size_t(count));
    EXPECT_EQ(port.Purge(), 0);
    peer.send({0x31});
    unsigned char byte = 0;
    EXPECT_EQ(port.Read(&byte, 1, &count, 2000), 0);
    EXPECT_EQ(byte, 0x31);
}

TEST_F(CSerialTest, ABlockingReadWaitsForTheWholeLength)
{
    setUpLikeTheLinks();
    // One byte is there at once and two follow about 30 ms later, so a read that returned with the
    // first piece would give a count of 1.
    peer.send({1});
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        peer.send({2, 3});
    });
    unsigned char buf[3] = {};
    uint32_t count = 0;
    EXPECT_EQ(port.Read(buf, 3, &count, 5000), 0);
    late.join();
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(buf[2], 3);
}

TEST_F(CSerialTest, ANonBlockingReadReturnsAtOnceWithWhatHasArrived)
{
    // The mode OpenLink leaves the port in.
    unsigned char buf[8] = {};
    // Starts at 99 to show that a read which finds nothing still succeeds and sets the count to 0.
    uint32_t count = 99;
    auto start = std::chrono::steady_clock::now();
    // The 3000 ms are not waited for: in this mode the read returns at once, whatever time-out it
    // is given.
    EXPECT_EQ(port.Read(buf, 1, &count, 3000), 0);
    EXPECT_LT(msSince(start), 1000);
    EXPECT_EQ(count, 0u);

    peer.send({7, 8, 9});
    // Gives the bytes time to pass through the terminal; a read that does not wait could otherwise
    // come too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Read(buf, 8, &count, 3000), 0);
    EXPECT_LT(msSince(start), 1000);
    EXPECT_EQ(count, 3u);
}

TEST_F(CSerialTest, AReadIntervalEndsTheReadWhenTheBytesStop)
{
    // With an interval the read does wait, but it ends once 40 ms pass without a further byte.
    ASSERT_EQ(port.SetReadTimeoutMode(CSerial::ReadNonBlocking, 40), 0);
    peer.send({1, 2});
    unsigned char buf[10] = {};
    uint32_t count = 0;
    const auto start = std::chrono::steady_clock::now();
    // Two of ten bytes are a success here and not a time-out, because the pause after them ended
    // the read.
    EXPECT_EQ(port.Read(buf, 10, &count, 5000), 0);
    EXPECT_LT(msSince(start), 3000);
    EXPECT_EQ(count, 2u);

    // Before the first byte only the read's own time-out counts.
    EXPECT_EQ(port.Read(buf, 10, &count, 80), CSerial::ErrorTimeout);
    EXPECT_EQ(count, 0u);
}

TEST_F(CSerialTest, AVanishedDeviceEndsAWaitingReadWithAnError)
{
    setUpLikeTheLinks();
    peer.hangUp();
    unsigned char byte = 0;
    uint32_t count = 0;
    const auto start = std::chrono::steady_clock::now();
    // The hang-up has to end the wait by itself, long before the 5000 ms are over, and with a
    // system error so that callers can tell it from a plain time-out.
    const int32_t code = port.Read(&byte, 1, &count, 5000);
    EXPECT_TRUE(CSerial::IsSystemError(code)) << code;
    EXPECT_LT(msSince(start), 3000);
    EXPECT_EQ(port.CloseLink(), 0);
}

TEST_F(CSerialTest, UnknownModesAreRefusedAndChangeNothing)
{
    setUpLikeTheLinks();
    ASSERT_EQ(port.SetHandshaking(CSerial::HandshakeSoftware), 0);
    // 3 and -1 lie on either side of the valid modes. Software handshaking was set beforehand, so
    // a refused call that fell back to some default would show.
    EXPECT_EQ(port.SetHandshaking(3), CSerial::ErrorInvalidArgument);
    EXPECT_EQ(port.GetHandshaking(), CSerial::HandshakeSoftware);
    EXPECT_EQ(port.SetHandshaking(-1), CSerial::ErrorInvalidArgument);
    EXPECT_EQ(port.GetHandshaking(), CSerial::HandshakeSoftware);
    EXPECT_EQ(port.GetBaudRate(), 9600);

    // The blocking mode set before stays: a read still waits for its time-out.
    EXPECT_EQ(port.SetReadTimeoutMode(2, 0), CSerial::ErrorInvalidArgument);
    unsigned char byte = 0;
    uint32_t count = 0;
    EXPECT_EQ(port.Read(&byte, 1, &count, 50), CSerial::ErrorTimeout);

    // No such rate exists among the terminal's fixed ones, so the call fails as a whole and the
    // rate set before stays in force.
    EXPECT_EQ(port.Configure(12345), CSerial::SystemError(EINVAL));
    EXPECT_EQ(port.GetBaudRate(), 9600);
}

TEST_F(CSerialTest, HandshakingModesReadBack)
{
    for (int mode : {CSerial::HandshakeHardware, CSerial::HandshakeSoftware, CSerial::HandshakeNone}) {
        // The modes are set one after another on the same open port, so each has to clear what the
        // one before it had switched on.
        EXPECT_EQ(port.SetHandshaking(mode), 0) << mode;
        EXPECT_EQ(port.GetHandshaking(), mode);
    }
}

TEST_F(CSerialTest, BytesTravelBothWaysAtEachRate)
{
    struct Row {
        int baud;
        int parity;
        int stopBits;
    };
    // The links use 9600 and 19200 baud, 8N1. A pseudo-terminal always
    // carries 8 bits without parity, so other framings cannot be shown here.
    const Row rows[] = {
        {9600, CSerial::ParityNone, CSerial::OneStopBit},
        {19200, CSerial::ParityNone, CSerial::OneStopBit},
        {115200, CSerial::ParityNone, CSerial::TwoStopBits},
    };
    // All 256 byte values are sent, so any value that the port swallowed or translated on the way
    // would show.
    std::vector<unsigned char> all(256);
    for (int i = 0; i < 256; ++i)
        all[size_t(i)] = static_cast<unsigned char>(i);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.baud);
        ASSERT_EQ(port.Configure(row.baud, 8, row.parity, row.stopBits), 0);
        // With software handshaking the bytes 0x11 and 0x13 would be taken as flow control and
        // would be missing from the data.
        ASSERT_EQ(port.SetHandshaking(CSerial::HandshakeNone), 0);
        ASSERT_EQ(port.SetReadTimeoutMode(CSerial::ReadBlocking), 0);
        EXPECT_EQ(port.GetBaudRate(), row.baud);
        EXPECT_EQ(port.GetDataBits(), 8);
        EXPECT_EQ(port.GetParity(), row.parity);
        EXPECT_EQ(port.GetStopBits(), row.stopBits);

        uint32_t count = 0;
        // The peer reads only after this returns, on the same thread, so an unlimited write works
        // here only because 256 bytes fit into the terminal's buffer.
        ASSERT_EQ(port.Write(all.data(), uint32_t(all.size()), &count, CSerial::kInfinite), 0);
        EXPECT_EQ(count, 256u);
        ASSERT_EQ(port.Flush(), 0);
        EXPECT_EQ(peer.receive(256), all);

        peer.send(all);
        std::vector<unsigned char> back(256);
        ASSERT_EQ(port.Read(back.data(), 256, &count, 5000), 0);
        EXPECT_EQ(count, 256u);
        EXPECT_EQ(back, all);
    }
}

TEST_F(CSerialTest, PurgeDropsPendingInput)
{
    setUpLikeTheLinks();
    peer.send({1, 2, 3});
    // A purge can drop only what has already arrived, so the bytes are given time to get there.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(port.Purge(), 0);
    unsigned char byte = 0;
    uint32_t count = 0;
    // The blocking read waits its 50 ms and finds nothing; any byte left over would have ended it
    // with success.
    EXPECT_EQ(port.Read(&byte, 1, &count, 50), CSerial::ErrorTimeout);
    EXPECT_EQ(count, 0u);
}

TEST_F(CSerialTest, WaitForEventSeesIncomingBytesAndTimesOut)
{
    ASSERT_EQ(port.SetEventMask(CSerial::kEventRxChar), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.WaitForEvent(60), CSerial::ErrorTimeout);
    // Again a little less than the 60 ms asked for, so rounding does not fail the test.
    EXPECT_GE(msSince(start), 50);

    peer.send({0x55});
    EXPECT_EQ(port.WaitForEvent(3000), 0);
    // Only the bit under test is looked at, so other events that may be reported with it do no
    // harm.
    EXPECT_EQ(port.GetEventsOccurred() & CSerial::kEventRxChar, CSerial::kEventRxChar);
}

TEST_F(CSerialTest, LineSignalsGoThroughThePortsOwnLineSignals)
{
    // The fixture's port has to let go first, because a second port on the same path would be
    // refused as busy.
    ASSERT_EQ(port.CloseLink(), 0);
    // Declared before the port, because the recorder inside the port keeps writing to this list.
    std::vector<int> seen;
    CSerial recorded(std::make_unique<RecordingLineSignals>(seen));
    ASSERT_EQ(recorded.OpenLink(peer.path()), 0);

    // The device still gets each function: a pseudo-terminal takes a break but has no modem lines.
    EXPECT_EQ(recorded.Escape(CSerial::EscapeSetBreak), 0);
    EXPECT_TRUE(CSerial::IsSystemError(recorded.Escape(CSerial::EscapeSetDtr)));
    EXPECT_EQ(recorded.Escape(CSerial::EscapeClearBreak), 0);
    // An unknown function is refused before it reaches the line signals: the list below holds the
    // three valid calls and no 42. The DTR call is in it although the device refused it.
    EXPECT_EQ(recorded.Escape(42), CSerial::ErrorInvalidArgument);
    EXPECT_EQ(seen, (std::vector<int>{CSerial::EscapeSetBreak, CSerial::EscapeSetDtr, CSerial::EscapeClearBreak}));

    // A closed port asks nothing of them.
    ASSERT_EQ(recorded.CloseLink(), 0);
    EXPECT_EQ(recorded.Escape(CSerial::EscapeSetDtr), CSerial::ErrorInvalidHandle);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(CSerialTest, WithoutLineSignalsOfItsOwnAPortSendsThemToTheDevice)
{
    EXPECT_EQ(port.Escape(CSerial::EscapeSetBreak), 0);
    EXPECT_EQ(port.Escape(CSerial::EscapeClearBreak), 0);
    // The device's refusal has to come through unchanged: the returned code, the port's last error
    // and the platform's are all the same.
    const CSerial::Result dtr = port.Escape(CSerial::EscapeSetDtr);
    EXPECT_TRUE(CSerial::IsSystemError(dtr)) << dtr;
    EXPECT_EQ(port.GetLastError(), dtr);
    EXPECT_EQ(platform::lastError(), dtr);
    EXPECT_EQ(port.Escape(42), CSerial::ErrorInvalidArgument);
}

TEST_F(CSerialTest, APortNameUnderDevOpensWithoutItsPrefix)
{
    ASSERT_EQ(port.CloseLink(), 0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the path begins with "/dev/".
    ASSERT_EQ(peer.path().rfind("/dev/", 0), 0u);
    // Cuts off the five characters of "/dev/", so that "/dev/pts/3" becomes "pts/3". The port has
    // to put them back, as the full path read from it shows.
    const std::string shortName = peer.path().substr(5);
    ASSERT_EQ(port.OpenLink(shortName), 0);
    EXPECT_EQ(port.DevicePath(), peer.path());
}

}  // namespace
