// The board download's two costs. Reading a 1 MB Intel HEX image, against objcopy turning the same file into
// a binary (the target: within twice its time). A 64 KB download (programming and verification) to the board
// simulator pacing its bytes at 115200 baud, as the share of the floor the wire sets: every byte that crosses
// it, one after the other, 10 bits each (the target: at least 90 %).

#include "builder/soundtable/BoardLoader.h"
#include "builder/soundtable/IntelHex.h"
#include "platform/CSerial.h"
#include "support/ScriptedDownloadWindow.h"

#include <BoardSimulator.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Rounds for the HEX reading alone; the paced download is timed in a single run.
constexpr int kRounds = 5;
constexpr int kBaud = 115200;
// Keep it a whole number of flash pages, because the page count comes from an integer division
// that drops a remainder.
constexpr int kDownloadBytes = 0x10000;
constexpr int kRefreshTickMs = 300;

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // The fixed seed gives the same bytes on every run, so timings from different runs measure the
    // same input.
    QRandomGenerator generator(17);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The image as a linker writes it: 32 data bytes a record, an extended linear address at every 64 KB.
QByteArray hexText(const QByteArray& image)
{
    QByteArray text;
    // Builds one record from the data length, the address high byte first, the type, the data and
    // the checksum, all in upper-case hex after a colon. The casts to char keep just the low 8
    // bits, so callers pass an address of at most 16 bits.
    auto record = [&](int address, int type, const QByteArray& data) {
        QByteArray bytes;
        bytes.append(char(data.size())).append(char(address >> 8)).append(char(address)).append(char(type));
        bytes.append(data);
        int sum = 0;
        for (char byte : bytes)
            sum += quint8(byte);
        // The checksum makes all bytes of the record add up to 0 modulo 256. The closing record 00
        // 00 00 01 sums to 1, so its checksum is FF and the line reads :00000001FF.
        bytes.append(char(-sum));
        text += ':' + bytes.toHex().toUpper() + "\r\n";
    };
    for (int address = 0; address < image.size(); address += 32) {
        // A data record holds only 16 address bits, so the upper 16 go ahead in a type 4 record.
        // At 0x10000 its data is 00 01, giving :020000040001F9. Address 0 gets one too.
        if (address % 0x10000 == 0)
            record(0, 4, QByteArray(1, char(address >> 24)) + char(address >> 16));
        // 32 divides 64 KB evenly, so no record crosses a boundary; mid() shortens the last one
        // when the image ends early.
        record(address & 0xFFFF, 0, image.mid(address, 32));
    }
    record(0, 1, {});
    return text;
}

// Returns the shortest round in milliseconds, or -1 as soon as one round fails, so callers test
// for a negative time before using it.
double bestOf(const std::function<bool()>& run)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

bool hexReading()
{
    QTemporaryDir folder;
    const QString hexPath = folder.filePath(QStringLiteral("IMAGE.hex"));
    QFile file(hexPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(hexText(randomBytes(kHexImageSize))) < 0)
        return false;
    // Closing flushes the buffered text, so both readers find the complete file under its path.
    file.close();

    QByteArray image;
    // A round passes only when the highest address read is the image's last byte, which catches a
    // read that stops early.
    const double ours = bestOf([&] { return LoadIntelHex(hexPath, image).valueOr({}).highest == kHexImageSize - 1; });
    const double objcopy = bestOf([&] {
        // execute() returns the exit code, or a negative value when the program cannot start or
        // crashes, so a machine without objcopy fails here. Its time includes starting the
        // process.
        return QProcess::execute(QStringLiteral("objcopy"),
                                 {QStringLiteral("-I"), QStringLiteral("ihex"), QStringLiteral("-O"),
                                  QStringLiteral("binary"), hexPath, folder.filePath(QStringLiteral("image.bin"))})
               == 0;
    });
    if (ours < 0 || objcopy < 0) {
        std::fprintf(stderr, "reading the HEX image failed\n");
        return false;
    }
    std::printf("LoadIntelHex, 1 MB image       best %8.1f ms   objcopy best %8.1f ms   ratio %.2f (target <= 2)\n",
                ours, objcopy, ours / objcopy);
    std::printf("BENCH hexread1mb ours=%.1f baseline=%.1f ratio=%.2f\n", ours, objcopy, ours / objcopy);
    return true;
}

bool pacedDownload()
{
    boardsim::BoardSimulator board(boardsim::BoardModel::of(1, 0));
    if (!board.start())
        return false;
    board.setBaudRate(kBaud);
    platform::CSerial port;
    // Each of these calls yields a true value on failure, so the chain stops at the first step
    // that fails.
    if (port.OpenLink(board.portPath()) || port.Configure(kBaud)
        || port.SetReadTimeoutMode(platform::CSerial::ReadBlocking))
        return false;
    ElapsedCountDown countDown(kRefreshTickMs);
    BoardLoader loader(port, countDown, [] { QCoreApplication::processEvents(); });
    ScriptedDownloadWindow window;
    // The image has its full size, filled with 0xFF; replacing as many bytes as are inserted keeps
    // that size, and just the first 64 KB hold random data.
    QByteArray image(kHexImageSize, char(0xFF));
    image.replace(0, kDownloadBytes, randomBytes(kDownloadBytes));
    const int pages = kDownloadBytes / kFlashPageSize;
    // The version pair matches the simulator's model above and the major version checked below;
    // change the three together.
    const FlashPlan plan = planFlash({1, 0});

    if (!loader.handshake([] { return false; }, [] {}) || loader.QueryBoardVersion().major != 1)
        return false;
    // The handshake and the version query are over by now, and the log is emptied right before the
    // clock starts.
    board.clearLog();
    QElapsedTimer timer;
    timer.start();
    // Verification runs only when programming succeeded, and the time covers both.
    const bool done = ProgramFlash(loader, window, image, pages, plan) && VerifyFlash(loader, window, image, pages);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (!done) {
        std::fprintf(stderr, "the paced download failed\n");
        return false;
    }
    const double wireBytes = double(board.received().size() + board.sentCount());
    // Ten bits a byte at kBaud: 65,536 bytes alone would need 65536 * 10 * 1000 / 115200, about
    // 5,689 ms. Commands and replies add to that.
    const double floorMs = wireBytes * 10 * 1000 / kBaud;
    std::printf("64 KB download at %d baud   %8.1f ms   wire floor %8.1f ms   share %.1f %% (target >= 90 %%)\n", kBaud,
                ms, floorMs, 100 * floorMs / ms);
    // The ratio is the inverse of the share printed above: a share of 90 % is a ratio of 1.11.
    std::printf("BENCH download64k ours=%.1f baseline=%.1f ratio=%.2f\n", ms, floorMs, ms / floorMs);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const bool read = hexReading();
    // Kept in its own variable so that the download is still measured when the HEX reading failed.
    // The exit code reports failures, not missed targets.
    const bool downloaded = pacedDownload();
    return read && downloaded ? 0 : 1;
}
