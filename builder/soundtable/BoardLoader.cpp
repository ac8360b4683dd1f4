/*
 * Speaks the byte protocol of the board's loader and builds the page-by-page programming and
 * verifying on top of it. Each exchange clears old input, sends a command and waits for a reply of
 * known length that must carry the acknowledgement 'A'. The waits poll the port in short steps and
 * yield in between, so the window and the count-down keep running. The handshake has to succeed
 * first; the version then selects the flash query, and both select the plan that governs erasing.
 */
#include "builder/soundtable/BoardLoader.h"

#include "platform/CSerial.h"
#include "platform/LongOperation.h"
#include "platform/Result.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr char kAck = 'A';
constexpr quint8 kProbe = 0xFF;
constexpr quint8 kVersion = 0x01;
constexpr quint8 kReadPage = 0x04;
constexpr quint8 kWritePage = 0x05;
constexpr quint8 kSectorErase = 0x06;
constexpr quint8 kChipErase = 0x0A;
constexpr quint8 kShortFlashId = 0x0B;
constexpr quint8 kLongFlashId = 0x11;

// Waits in ticks of the count-down. At the program's 300 ms per tick a normal reply may take about
// 1.5 seconds and a chip erase about 9.
constexpr int kProbeTicks = 2;
constexpr int kReplyTicks = 5;
constexpr int kChipEraseTicks = 30;
constexpr int kPageDoneTicks = 4;
constexpr int kReadTicks = 3;
constexpr int kAttempts = 3;
// How long one poll of the port may block before the wait yields again.
constexpr uint32_t kPollMilliseconds = 5;

// The handshake letters, in the order the board sends them.
constexpr char kGreeting[] = {'K', 'V', 'C', '4'};

// Builds a command with a 24-bit address, low byte first, closed by the XOR of the three address
// bytes. Reading page 0x018000 gives 04 00 00 80 01 81: command, the extra zero, the address, and
// 00 ^ 80 ^ 01 = 81. Command and zero stay out of the check byte.
QByteArray addressed(quint8 command, qint32 address, bool withZero)
{
    const auto a0 = quint8(address & 0xFF);
    const auto a1 = quint8((address >> 8) & 0xFF);
    const auto a2 = quint8((address >> 16) & 0xFF);
    QByteArray bytes;
    bytes.append(char(command));
    if (withZero)
        bytes.append(char(0));
    bytes.append(char(a0)).append(char(a1)).append(char(a2));
    bytes.append(char(a0 ^ a1 ^ a2));
    return bytes;
}

quint8 byteAt(const QByteArray& bytes, int index) { return quint8(bytes.at(index)); }

}  // namespace

// Versions 2.0, 3.x and below 2 get no query, so for them planFlash has only the version to go by.
FlashQuery flashQueryFor(const BoardVersion& version)
{
    if (version.major >= 5)
        return FlashQuery::LongId;
    if (version.major == 4 || (version.major == 2 && version.minor >= 1))
        return FlashQuery::ShortId;
    return FlashQuery::None;
}

// Starts from the defaults of FlashPlan and changes what the version and flash id call for. An id
// of 0, the result of a failed query, matches no case and leaves the default limit in force.
FlashPlan planFlash(const BoardVersion& version, int flashId)
{
    FlashPlan plan;
    if (version.major == 3) {
        plan.chipErase = true;
        plan.FlashLimit = 0x20000;
        plan.line = QStringLiteral("1 Mbit Code Flash");
        return plan;
    }
    switch (flashQueryFor(version)) {
    case FlashQuery::None:
        break;
    case FlashQuery::ShortId:
        plan.zeroWait = version.major == 4;
        if (flashId == 0xB9) {
            plan.line = QStringLiteral("4 Mbit Code Flash");
            plan.FlashLimit = 0x80000;
            plan.SectorEraseBase = 0x70000;
        } else if (flashId == 0xDA) {
            plan.line = QStringLiteral("8 Mbit Code Flash");
        }
        break;
    case FlashQuery::LongId:
        plan.chipErase = true;
        plan.zeroWait = true;
        switch (flashId) {
        case 0x016E:
            plan.FlashLimit = 0x20000;
            plan.zeroWait = false;
            break;
        case 0xBFD4:
            plan.FlashLimit = 0x10000;
            break;
        case 0xBFD5:
            plan.FlashLimit = 0x20000;
            break;
        case 0xBFD6:
            plan.FlashLimit = 0x40000;
            break;
        case 0xBFD7:
            plan.FlashLimit = 0x80000;
            break;
        default:
            break;
        }
        break;
    }
    return plan;
}

bool needsSectorErase(qint32 address, const FlashPlan& plan)
{
    // The whole chip has been erased before the first page, so erasing sectors as well would wipe
    // nothing but time.
    if (plan.chipErase)
        return false;
    const qint32 base = plan.SectorEraseBase;
    return address % 0x10000 == 0 || address == base - 0x8000 || address == base - 0x6000 || address == base - 0x4000;
}

BoardLoader::BoardLoader(platform::CSerial& port, BoardCountDown& countDown, std::function<void()> yield)
    : m_port(port), m_countDown(countDown), m_yield(std::move(yield))
{
}

// Throws away whatever has arrived, without waiting. A completely filled buffer means there may be
// more, so it reads on until a read comes back short.
void BoardLoader::clearInput()
{
    char discard[512];
    uint32_t got = 0;
    do {
        m_port.Read(discard, sizeof discard, &got, 0);
    } while (got == sizeof discard);
}

void BoardLoader::send(const QByteArray& bytes) { m_port.Write(bytes.constData(), uint32_t(bytes.size())); }

void BoardLoader::SendBoardByte(quint8 byte) { send(QByteArray(1, char(byte))); }

// Collects up to the given number of bytes within one count-down for the whole reply, not one per
// byte. On expiry or a port error it returns what it has, so callers must check the size before
// they index into the result.
QByteArray BoardLoader::await(int count, int ticks)
{
    QByteArray reply(count, '\0');
    int have = 0;
    m_countDown.start(ticks);
    while (have < count) {
        uint32_t got = 0;
        const platform::CSerial::Result result =
            m_port.Read(reply.data() + have, uint32_t(count - have), &got, kPollMilliseconds);
        have += int(got);
        if (have >= count)
            break;
        // A timeout only means that this short poll brought nothing, and the wait goes on. Any
        // other error ends it at once instead of using up the ticks.
        if (result != platform::CSerial::ErrorNone && result != platform::CSerial::ErrorTimeout)
            break;
        if (m_countDown.expired())
            break;
        // The refresh tick that lowers TimeoutTicks runs while the wait yields; without this call
        // the count would stand still and the loop would not end.
        m_yield();
    }
    reply.truncate(have);
    return reply;
}

// State 0 is the first try, 1 a repeated try, and 2 to 4 wait for the letter at index state - 1. A
// clean run goes 0, 2, 3, 4, echoing K, V, C and 4 in turn. A wrong or missing letter falls back
// to state 1 and starts over with a new probe.
bool BoardLoader::handshake(const std::function<bool()>& cancelled, const std::function<void()>& prompt)
{
    int state = 0;
    for (;;) {
        // Input is cleared only together with a probe. Later in the greeting the next letter may
        // already have arrived after the echo, and clearing would lose it.
        if (state <= 1) {
            clearInput();
            SendBoardByte(kProbe);
        }
        // The wait for one byte, polled so that a press of Cancel is seen while no board answers.
        m_countDown.start(kProbeTicks);
        char byte = 0;
        uint32_t got = 0;
        for (;;) {
            if (cancelled())
                return false;
            m_port.Read(&byte, 1, &got, kPollMilliseconds);
            if (got == 1 || m_countDown.expired())
                break;
            m_yield();
        }
        const int expected = state == 0 ? 0 : state - 1;
        if (got == 1 && byte == kGreeting[expected]) {
            SendBoardByte(quint8(byte));
            if (expected == 3)
                return true;
            state = expected + 2;
            continue;
        }
        // Leaving state 0 for good makes sure the prompt is logged at most once, however many
        // probes follow.
        if (state == 0)
            prompt();
        state = 1;
    }
}

BoardVersion BoardLoader::QueryBoardVersion()
{
    clearInput();
    SendBoardByte(kVersion);
    const QByteArray reply = await(4, kReplyTicks);
    // The reply must have four bytes and end in 'A'; byte 2 is not looked at. Anything else gives
    // a default version.
    if (reply.size() != 4 || reply.at(3) != kAck)
        return {};
    return {byteAt(reply, 1), byteAt(reply, 0)};
}

int BoardLoader::QueryFlashId(FlashQuery query)
{
    if (query == FlashQuery::None)
        return 0;
    const bool isLong = query == FlashQuery::LongId;
    clearInput();
    SendBoardByte(isLong ? kLongFlashId : kShortFlashId);
    const QByteArray reply = await(isLong ? 3 : 2, kReplyTicks);
    if (reply.size() != (isLong ? 3 : 2) || reply.back() != kAck)
        return 0;
    // The long id comes high byte first: BF and D5 give 0xBF * 256 + 0xD5 = 0xBFD5, the form
    // planFlash compares with.
    return isLong ? byteAt(reply, 0) * 256 + byteAt(reply, 1) : byteAt(reply, 0);
}

// Sent once and not through attempt(), with the longest of the waits.
bool BoardLoader::EraseFlashChip()
{
    clearInput();
    SendBoardByte(kChipErase);
    const QByteArray reply = await(1, kChipEraseTicks);
    return reply.size() == 1 && reply.at(0) == kAck;
}

// Runs an exchange up to three times. Input is cleared before each try so that late bytes of a
// failed one are not taken for the new reply, and the exchange must therefore begin again with its
// command.
bool BoardLoader::attempt(const std::function<bool()>& exchange)
{
    for (int i = 0; i < kAttempts; ++i) {
        clearInput();
        if (exchange())
            return true;
    }
    return false;
}

bool BoardLoader::EraseFlashSector(qint32 address)
{
    const QByteArray command = addressed(kSectorErase, address, false);
    return attempt([&] {
        send(command);
        return await(2, kReplyTicks) == QByteArray(2, kAck);
    });
}

// Needs a full page at data. The page goes out only after the command has been acknowledged,
// followed by the XOR of its bytes, and a failure in either half repeats both.
bool BoardLoader::WriteFlashPage(qint32 address, const char* data)
{
    const QByteArray command = addressed(kWritePage, address, true);
    QByteArray page(data, kFlashPageSize);
    quint8 check = 0;
    for (char byte : page)
        check ^= quint8(byte);
    page.append(char(check));
    return attempt([&] {
        send(command);
        if (await(1, kReplyTicks) != QByteArray(1, kAck))
            return false;
        send(page);
        return await(1, kPageDoneTicks) == QByteArray(1, kAck);
    });
}

// After the acknowledgement a mode byte tells the form of the page. Mode 0 sends one value twice
// for a page filled with it: FF FF 'A' stands for a page of FF. Other modes send the full page, a
// check byte and 'A'. The buffer is changed only when the reply has passed its checks.
bool BoardLoader::ReadFlashPage(qint32 address, char* buffer)
{
    const QByteArray command = addressed(kReadPage, address, true);
    return attempt([&] {
        send(command);
        if (await(1, kReadTicks) != QByteArray(1, kAck))
            return false;
        const QByteArray mode = await(1, kReadTicks);
        if (mode.size() != 1)
            return false;
        const quint8 m = byteAt(mode, 0);
        if (m == 0) {
            const QByteArray fill = await(3, kReadTicks);
            if (fill.size() != 3 || fill.at(1) != fill.at(0) || fill.at(2) != kAck)
                return false;
            std::fill(buffer, buffer + kFlashPageSize, fill.at(0));
            return true;
        }
        const QByteArray data = await(kFlashPageSize + 2, kReadTicks);
        if (data.size() != kFlashPageSize + 2 || data.back() != kAck)
            return false;
        // The check byte covers the mode byte as well as the data, so the XOR starts with the mode
        // and not with 0.
        quint8 check = m;
        for (int i = 0; i < kFlashPageSize; ++i)
            check ^= byteAt(data, i);
        if (check != byteAt(data, kFlashPageSize))
            return false;
        std::copy(data.constBegin(), data.constBegin() + kFlashPageSize, buffer);
        return true;
    });
}

namespace {

const QString kCommunicationError = QStringLiteral("Communication error during download");
const QString kVerificationError = QStringLiteral("Error during verification");

// Runs `step` on each of `pages` pages from address 0, showing the progress and letting the window's button
// end the loop. A page whose step fails ends it with `failure`, or without a text when the button was pressed.
platform::Status forEachPage(BoardLoader& loader, platform::LongOperationMonitor& window, int pages,
                             const QString& failure, const std::function<bool(qint32 address)>& step)
{
    // Progress is the share of pages before the current one: three pages show 0, 33 and 66, and
    // the 100 is set after the loop. If a step fails while the button is pressed, the press wins
    // and no error text is given.
    for (int page = 0; page < pages; ++page) {
        if (!step(page * kFlashPageSize))
            return platform::fail(window.buttonPressed() ? QString() : failure);
        window.setProgress(page * 100 / pages, 100);
        loader.yield();
        if (window.buttonPressed())
            return platform::fail(QString());
    }
    window.setProgress(100, 100);
    return {};
}

}  // namespace

platform::Status ProgramFlash(BoardLoader& loader, platform::LongOperationMonitor& window, const QByteArray& image,
                              int pages, const FlashPlan& plan)
{
    window.setProgress(0, 100);
    if (plan.chipErase) {
        window.appendLogLine(QStringLiteral("Erasing code flash ..."));
        if (!loader.EraseFlashChip())
            return platform::fail(window.buttonPressed() ? QString() : kCommunicationError);
        window.appendLogLine(QStringLiteral("Erasing complete"));
    }
    const QByteArray blank(kFlashPageSize, char(0xFF));
    // Pages must go in rising order, since a sector is erased when its first page comes up, before
    // anything is written into it. The erase comes before the blank test, so it happens even if
    // that page is blank. A page of FF is not sent, because erased flash already reads as FF.
    return forEachPage(loader, window, pages, kCommunicationError, [&](qint32 address) {
        if (needsSectorErase(address, plan) && !loader.EraseFlashSector(address))
            return false;
        const char* data = image.constData() + address;
        return memcmp(data, blank.constData(), kFlashPageSize) == 0 || loader.WriteFlashPage(address, data);
    });
}

platform::Status VerifyFlash(BoardLoader& loader, platform::LongOperationMonitor& window, const QByteArray& image,
                             int pages)
{
    window.setProgress(0, 100);
    char buffer[kFlashPageSize];
    // Pages skipped as blank while programming are read back too, which shows flash that was not
    // really erased. A failed read and a mismatch end in the same error.
    return forEachPage(loader, window, pages, kVerificationError, [&](qint32 address) {
        return loader.ReadFlashPage(address, buffer)
               && memcmp(buffer, image.constData() + address, kFlashPageSize) == 0;
    });
}
