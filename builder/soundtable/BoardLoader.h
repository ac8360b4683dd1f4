#pragma once

#include "builder/soundtable/BoardCountDown.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace platform {
class CSerial;
class LongOperationMonitor;
}  // namespace platform

// The loader firmware of the demo/eval board, spoken over an open serial port. Every reply ends in "A"; a
// wait runs the count-down and yields between polls of the port.

constexpr qint32 kFlashPageSize = 256;

struct BoardVersion {
    int major = 0;
    int minor = 0;
};

enum class FlashQuery {
    None,
    ShortId,
    LongId
};

// What the download knows of the board's code flash.
struct FlashPlan {
    qint32 FlashLimit = 0x100000;      // first address beyond the code flash
    qint32 SectorEraseBase = 0xF0000;  // the extra sector erases lie just below it
    bool chipErase = false;            // the whole flash is erased once instead of sector by sector
    bool zeroWait = false;             // the board offers zero-wait memory
    QString line;                      // what the log says of the flash; empty when nothing
};

// Which identification the board's loader version answers.
FlashQuery flashQueryFor(const BoardVersion& version);
// The flash of a board; `flashId` is only read when the version has a query.
FlashPlan planFlash(const BoardVersion& version, int flashId = 0);
// Whether the page at `address` begins a sector that must be erased before it is written.
bool needsSectorErase(qint32 address, const FlashPlan& plan);

class BoardLoader {
public:
    BoardLoader(platform::CSerial& port, BoardCountDown& countDown, std::function<void()> yield);

    // Probes until the loader completes its greeting; false when `cancelled` said so first. `prompt` is called
    // once, when the first probe went unanswered.
    bool handshake(const std::function<bool()>& cancelled, const std::function<void()>& prompt);
    // {0, 0} without a valid reply.
    BoardVersion QueryBoardVersion();
    // 0 without a valid reply: such a board is taken to have the default flash of its version.
    int QueryFlashId(FlashQuery query);
    bool EraseFlashChip();
    bool EraseFlashSector(qint32 address);
    // Writes the 256 bytes at `data` to the page at `address`.
    bool WriteFlashPage(qint32 address, const char* data);
    // Fills the 256 bytes at `buffer` from the page at `address`.
    bool ReadFlashPage(qint32 address, char* buffer);

    void SendBoardByte(quint8 byte);
    // Lets the event loop run once: the window repaints and its button can be pressed.
    void yield() { m_yield(); }

private:
    void clearInput();
    void send(const QByteArray& bytes);
    // Waits `ticks` for `count` more bytes; what arrived, which may be less.
    QByteArray await(int count, int ticks);
    // One attempt of a command whose bytes carry the address and an xor of its bytes.
    bool attempt(const std::function<bool()>& exchange);

    platform::CSerial& m_port;
    BoardCountDown& m_countDown;
    std::function<void()> m_yield;
};

// Writes `pages` pages of `image` from address 0, erasing first as the plan says. Fails with the text of the
// download's box when a command failed, or without a text when the window's button was pressed.
platform::Status ProgramFlash(BoardLoader& loader, platform::LongOperationMonitor& window, const QByteArray& image,
                              int pages, const FlashPlan& plan);
// Reads `pages` pages back and compares them with `image`. Fails at the first page that differs or cannot be
// read with the text of the download's box, or without a text when the window's button was pressed.
platform::Status VerifyFlash(BoardLoader& loader, platform::LongOperationMonitor& window, const QByteArray& image,
                             int pages);
