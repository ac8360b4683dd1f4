/*
 * Checks the board flashing code at two levels: the pure planning functions, which turn a board
 * version and flash id into a flash plan, and the serial protocol, run by a real BoardLoader over
 * a real port against a simulated board. Most protocol tests start with a greeted board and an
 * empty log, drive the loader, then compare the bytes, commands or flash contents the simulator
 * recorded. Faults queued on the simulator make chosen answers fail, which exercises the retries
 * and the failure results. The handshake test builds its own board and port, since the fixture has
 * already greeted by the time a test body continues.
 */
#include "CaughtUpCountDown.h"
#include "builder/soundtable/BoardLoader.h"
#include "platform/CSerial.h"
#include "support/ScriptedDownloadWindow.h"

#include <BoardSimulator.h>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using boardsim::BoardModel;
using boardsim::BoardSimulator;
using boardsim::Fault;

TEST(FlashPlanTest, VersionAndFlashIdDecideSizeEraseAndZeroWait)
{
    struct Row {
        const char* name;
        BoardVersion version;
        int id;
        FlashQuery query;
        qint32 limit;
        qint32 base;
        bool chipErase;
        bool zeroWait;
        const char* line;
    };
    // Without chip erase, the sector base lies 0x10000 below the limit: 0x80000 gives 0x70000 and
    // 0x100000 gives 0xF0000. Rows with chip erase keep 0xF0000 whatever their limit. Id 0xB9
    // halves the size on versions 2.1 and 4, while an id with no entry of its own, such as 0x42 on
    // version 4, falls back to 0x100000. The last row matters because 0 is also what a failed id
    // query returns.
    const Row rows[] = {
        {"1.0", {1, 0}, 0, FlashQuery::None, 0x100000, 0xF0000, false, false, ""},
        {"2.0", {2, 0}, 0, FlashQuery::None, 0x100000, 0xF0000, false, false, ""},
        {"2.1 4 Mbit", {2, 1}, 0xB9, FlashQuery::ShortId, 0x80000, 0x70000, false, false, "4 Mbit Code Flash"},
        {"2.3 8 Mbit", {2, 3}, 0xDA, FlashQuery::ShortId, 0x100000, 0xF0000, false, false, "8 Mbit Code Flash"},
        {"3", {3, 0}, 0, FlashQuery::None, 0x20000, 0xF0000, true, false, "1 Mbit Code Flash"},
        {"4 4 Mbit", {4, 0}, 0xB9, FlashQuery::ShortId, 0x80000, 0x70000, false, true, "4 Mbit Code Flash"},
        {"4 other id", {4, 2}, 0x42, FlashQuery::ShortId, 0x100000, 0xF0000, false, true, ""},
        {"5 016E", {5, 0}, 0x016E, FlashQuery::LongId, 0x20000, 0xF0000, true, false, ""},
        {"6 BFD4", {6, 0}, 0xBFD4, FlashQuery::LongId, 0x10000, 0xF0000, true, true, ""},
        {"6 BFD5", {6, 0}, 0xBFD5, FlashQuery::LongId, 0x20000, 0xF0000, true, true, ""},
        {"6 BFD6", {6, 0}, 0xBFD6, FlashQuery::LongId, 0x40000, 0xF0000, true, true, ""},
        {"6 BFD7", {6, 0}, 0xBFD7, FlashQuery::LongId, 0x80000, 0xF0000, true, true, ""},
        {"9 id 0", {9, 0}, 0, FlashQuery::LongId, 0x100000, 0xF0000, true, true, ""},
    };
    for (const Row& row : rows) {
        // Adds the row's name to a failure message, as all rows share the same expectations.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(flashQueryFor(row.version), row.query);
        const FlashPlan plan = planFlash(row.version, row.id);
        EXPECT_EQ(plan.FlashLimit, row.limit);
        EXPECT_EQ(plan.SectorEraseBase, row.base);
        EXPECT_EQ(plan.chipErase, row.chipErase);
        EXPECT_EQ(plan.zeroWait, row.zeroWait);
        EXPECT_EQ(plan.line, QString::fromLatin1(row.line));
    }
}

class BoardLoaderTest : public ::testing::Test {
protected:
    // Brings the simulator, port and loader to the state the tests start from: linked, greeted and
    // with an empty log. It is a void method because ASSERT macros return from the enclosing
    // function without a value. It can be called again within a test once the port is closed, and
    // then replaces the board, along with its faults and log.
    void startBoard(const BoardModel& model)
    {
        board = std::make_unique<BoardSimulator>(model);
        ASSERT_TRUE(board->start()) << board->errorText();
        ASSERT_EQ(port.OpenLink(board->portPath()), platform::CSerial::ErrorNone);
        ASSERT_EQ(port.Configure(57600), platform::CSerial::ErrorNone);
        ASSERT_EQ(port.SetReadTimeoutMode(platform::CSerial::ReadBlocking), platform::CSerial::ErrorNone);
        ASSERT_TRUE(loader.handshake([] { return false; }, [this] { ++prompts; }));
        // A round trip, so the greeting's last byte has reached the board before its log is cleared.
        ASSERT_EQ(loader.QueryBoardVersion().major, model.major);
        board->clearLog();
    }
    // Runs before the fixture's members are destroyed, so the port is closed while the simulator
    // behind it still exists.
    void TearDown() override { port.CloseLink(); }

    // The commands the board received, those with the given command byte only.
    std::vector<Bytes> commandsOf(std::uint8_t code) const
    {
        std::vector<Bytes> found;
        for (const Bytes& command : board->commands())
            if (command.front() == code)
                found.push_back(command);
        return found;
    }

    std::unique_ptr<BoardSimulator> board;
    platform::CSerial port;
    // Built while board is still empty, so it is handed the owning pointer itself rather than a
    // simulator; startBoard fills that pointer later. The order of these members matters, because
    // loader takes port and countDown and must be declared after both.
    CaughtUpCountDown countDown{board};
    BoardLoader loader{port, countDown, [] { QCoreApplication::processEvents(); }};
    ScriptedDownloadWindow window;
    int prompts = 0;
};

TEST_F(BoardLoaderTest, CommandsCarryTheirAddressAndXorAsTheLoaderExpects)
{
    startBoard(BoardModel::of(1, 0));
    ASSERT_TRUE(loader.EraseFlashSector(0xE8000));
    QByteArray page(kFlashPageSize, '\0');
    for (int i = 0; i < kFlashPageSize; ++i)
        page[i] = char(i);
    // The values 0 to 255 xor to 0, which would make a check byte of 0 prove little. Changing the
    // first byte from 0 to 0x80 makes the expected check 0x80.
    page[0] = char(0x80);
    ASSERT_TRUE(loader.WriteFlashPage(0x100, page.constData()));
    char back[kFlashPageSize];
    ASSERT_TRUE(loader.ReadFlashPage(0x012300, back));

    // Addresses travel low byte first and are closed by the xor of their bytes: 0xE8000 becomes 00
    // 80 0E with check 8E, and 0x012300 becomes 00 23 01 with check 22. Write and read carry an
    // extra zero byte ahead of the address, which erase does not.
    const std::vector<Bytes> expected = {
        {0x06, 0x00, 0x80, 0x0E, 0x8E},
        {0x05, 0x00, 0x00, 0x01, 0x00, 0x01},
        {0x04, 0x00, 0x00, 0x23, 0x01, 0x22},
    };
    EXPECT_EQ(board->commands(), expected);
    // The page's bytes follow its command, closed by their xor.
    const Bytes received = board->received();
    // Erase takes 5 bytes and the write command 6, so the page starts at offset 11. Its 256 bytes
    // and their check make 257, and the 6-byte read command ends the log.
    ASSERT_EQ(received.size(), 5u + 6u + 257u + 6u);
    EXPECT_EQ(received[11], 0x80);
    EXPECT_EQ(received[11 + 255], 0xFF);
    std::uint8_t check = 0;
    for (int i = 0; i < kFlashPageSize; ++i)
        check ^= std::uint8_t(page[i]);
    EXPECT_EQ(received[11 + 256], check);
}

TEST_F(BoardLoaderTest, QueriesReadVersionAndFlashIds)
{
    startBoard(BoardModel::of(6, 3, 0xBFD6));
    const BoardVersion version = loader.QueryBoardVersion();
    EXPECT_EQ(version.major, 6);
    EXPECT_EQ(version.minor, 3);
    EXPECT_EQ(loader.QueryFlashId(FlashQuery::LongId), 0xBFD6);
    // The short query yields only the low byte of the id, so 0xBFD6 comes back as 0xD6.
    EXPECT_EQ(loader.QueryFlashId(FlashQuery::ShortId), 0xD6);
    EXPECT_EQ(board->commands(), (std::vector<Bytes>{{0x01}, {0x11}, {0x0B}}));

    // Failed queries report 0 instead of a separate error: major 0 for an unacceptable version
    // answer, id 0 when the board stays silent.
    board->addFault(Fault{Fault::Kind::WrongVersion, 0x01, 0, 1, 'B'});
    EXPECT_EQ(loader.QueryBoardVersion().major, 0);
    board->addFault(Fault{Fault::Kind::Silence, 0x11});
    EXPECT_EQ(loader.QueryFlashId(FlashQuery::LongId), 0);
}

TEST_F(BoardLoaderTest, ReadingAnErasedPageGivesItsFillByte)
{
    startBoard(BoardModel::of(1, 0));
    ASSERT_TRUE(loader.EraseFlashSector(0));
    // Zeroed first, so that the 0xFF bytes expected below can only have come from the read.
    char back[kFlashPageSize] = {};
    ASSERT_TRUE(loader.ReadFlashPage(0x200, back));
    EXPECT_EQ(QByteArray(back, kFlashPageSize), QByteArray(kFlashPageSize, char(0xFF)));
    // The board answered in its short form: "A", mode 0, fill byte, check byte, "A".
    EXPECT_EQ(board->commands().size(), 2u);
}

TEST_F(BoardLoaderTest, ACommandIsTriedThreeTimesFromItsFirstByte)
{
    struct Row {
        const char* name;
        Fault fault;
        bool succeeds;
    };
    // The last two numbers of a fault are how many matching commands pass first and how many are
    // then hit. Two silences leave the third try to succeed; three use up every try.
    const Row rows[] = {
        {"erase answered at the third try", Fault{Fault::Kind::Silence, 0x06, 0, 2}, true},
        {"erase never answered", Fault{Fault::Kind::Silence, 0x06, 0, 3}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startBoard(BoardModel::of(1, 0));
        board->addFault(row.fault);
        EXPECT_EQ(loader.EraseFlashSector(0x10000), row.succeeds);
        // The loader gave up or went on once the board had left its last try unanswered or answered it: the
        // board's record now holds every try.
        board->catchUp();
        // Both rows expect three identical commands, since a retry resends the whole command and
        // not just the part that went unanswered.
        EXPECT_EQ(commandsOf(0x06), std::vector<Bytes>(3, Bytes{0x06, 0x00, 0x00, 0x01, 0x01}));
        // The next row starts a new simulator, and startBoard has to open the port on that board's
        // path.
        port.CloseLink();
    }
}

TEST_F(BoardLoaderTest, AReadWithABadCheckByteIsRepeated)
{
    startBoard(BoardModel::of(1, 0));
    QByteArray page(kFlashPageSize, '\x12');
    page[7] = 0x34;
    ASSERT_TRUE(loader.EraseFlashSector(0));
    ASSERT_TRUE(loader.WriteFlashPage(0, page.constData()));
    char back[kFlashPageSize];

    // Two spoiled answers are absorbed by the third read, hence three read commands. With three
    // spoiled answers, as below, the read fails.
    board->addFault(Fault{Fault::Kind::BadChecksum, 0x04, 0, 2});
    ASSERT_TRUE(loader.ReadFlashPage(0, back));
    EXPECT_EQ(QByteArray(back, kFlashPageSize), page);
    EXPECT_EQ(commandsOf(0x04).size(), 3u);

    board->addFault(Fault{Fault::Kind::BadChecksum, 0x04, 0, 3});
    EXPECT_FALSE(loader.ReadFlashPage(0, back));
}

TEST_F(BoardLoaderTest, ProgrammingErasesSectorsAndSkipsBlankPages)
{
    // The 4 Mbit part: its sector base is 0x70000, so the small sectors start at 0x68000, 0x6A000, 0x6C000.
    startBoard(BoardModel::of(4, 0, 0xB9));
    // Starting from zeros makes a missed erase visible: a skipped blank page would then still hold
    // 0x00 where the image has 0xFF.
    board->fillFlash(0x00);
    const FlashPlan plan = planFlash({4, 0}, 0xB9);
    QByteArray image(0x100000, char(0xFF));
    // One byte each in the first page, in a small sector and at the very end of the last page. The
    // page count comes to 0x6FF + 1 = 1792, and only these three pages should be written.
    image[0x00010] = 0x01;
    image[0x6A100] = 0x02;
    image[0x6FFFF] = 0x03;
    const int pages = 0x6FFFF / kFlashPageSize + 1;
    ASSERT_TRUE(ProgramFlash(loader, window, image, pages, plan));

    std::vector<quint32> erased;
    for (const Bytes& command : commandsOf(0x06))
        erased.push_back(command[1] | command[2] << 8 | command[3] << 16);
    EXPECT_EQ(erased, (std::vector<quint32>{0x00000, 0x10000, 0x20000, 0x30000, 0x40000, 0x50000, 0x60000, 0x68000,
                                            0x6A000, 0x6C000}));
    std::vector<quint32> written;
    for (const Bytes& command : commandsOf(0x05))
        written.push_back(command[2] | command[3] << 8 | command[4] << 16);
    EXPECT_EQ(written, (std::vector<quint32>{0x00000, 0x6A100, 0x6FF00}));
    EXPECT_EQ(window.progress.front(), 0);
    EXPECT_EQ(window.progress.back(), 100);

    // What the board holds now reads back as the image, blank pages included.
    ASSERT_TRUE(VerifyFlash(loader, window, image, pages));
    // Compares the simulator's memory directly, so the result does not rest on the loader's own
    // read path. 0x70000 is the 1792 programmed pages times 256.
    const Bytes flash = board->flash();
    EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + 0x70000, image.constBegin(),
                           [](std::uint8_t a, char b) { return a == std::uint8_t(b); }));
}

TEST_F(BoardLoaderTest, AChipEraseReplacesTheSectorErases)
{
    startBoard(BoardModel::of(3, 0));
    QByteArray image(0x100000, char(0xFF));
    image[0x10000] = 0x5A;
    ASSERT_TRUE(ProgramFlash(loader, window, image, 0x10000 / kFlashPageSize + 1, planFlash({3, 0})));
    EXPECT_EQ(commandsOf(0x0A).size(), 1u);
    EXPECT_TRUE(commandsOf(0x06).empty());
    // The whole list is compared, so it also shows that ProgramFlash does not print the plan's own
    // size line.
    EXPECT_EQ(window.lines,
              (QStringList{QStringLiteral("Erasing code flash ..."), QStringLiteral("Erasing complete")}));
}

TEST_F(BoardLoaderTest, VerificationFailsAtAPageThatReadsBackOtherwise)
{
    startBoard(BoardModel::of(1, 0));
    QByteArray image(0x100000, char(0xFF));
    image[0x150] = 0x44;
    const FlashPlan plan = planFlash({1, 0});
    ASSERT_TRUE(ProgramFlash(loader, window, image, 2, plan));
    // Lets the read of page 0 pass and alters the next one, page 1, which holds the byte at 0x150.
    // A single altered answer is enough: a mismatch in content is final, unlike a bad check byte,
    // which is read again.
    board->addFault(Fault{Fault::Kind::ReadBack, 0x04, 1, 1});
    EXPECT_FALSE(VerifyFlash(loader, window, image, 2));
}

TEST_F(BoardLoaderTest, AWriteOverUnerasedFlashDoesNotVerify)
{
    // Flash only clears bits: without its erase, the page keeps the zeros it had.
    startBoard(BoardModel::of(1, 0));
    board->fillFlash(0x00);
    QByteArray image(0x100000, char(0xFF));
    image[0] = 0x0F;
    // The write itself succeeds, as it does not look at what the flash ends up holding. Writing
    // 0x0F over 0x00 leaves 0x00, and only verification notices.
    ASSERT_TRUE(loader.WriteFlashPage(0, image.constData()));
    EXPECT_FALSE(VerifyFlash(loader, window, image, 1));
}

TEST(BoardHandshakeTest, ProbesUntilTheLoaderGreetsAndTellsTheUserOnce)
{
    const auto board = std::make_unique<BoardSimulator>();
    ASSERT_TRUE(board->start()) << board->errorText();
    // Three probes go unanswered and the fourth is greeted, which gives the probe count of 4
    // below, while the user is prompted just once.
    board->addFault(Fault{Fault::Kind::NoGreeting, 0xFF, 0, 3});
    platform::CSerial port;
    ASSERT_EQ(port.OpenLink(board->portPath()), platform::CSerial::ErrorNone);
    port.Configure(57600);
    port.SetReadTimeoutMode(platform::CSerial::ReadBlocking);
    CaughtUpCountDown countDown(board);
    BoardLoader loader(port, countDown, [] { QCoreApplication::processEvents(); });
    int prompts = 0;
    ASSERT_TRUE(loader.handshake([] { return false; }, [&] { ++prompts; }));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(board->probes(), 4);
    // Besides checking the version, this round trip ensures the board has received the whole
    // greeting before its log is read. The log's tail is then the last probe, the four greeting
    // characters and the version command 0x01.
    EXPECT_EQ(loader.QueryBoardVersion().major, 1);
    const Bytes received = board->received();
    EXPECT_EQ(Bytes(received.end() - 6, received.end()), (Bytes{0xFF, 'K', 'V', 'C', '4', 0x01}));

    // A board that never greets is probed until the user cancels.
    board->addFault(Fault{Fault::Kind::NoGreeting, 0xFF, 0, -1});
    int polls = 0;
    EXPECT_FALSE(loader.handshake([&] { return ++polls > 12; }, [] {}));
    EXPECT_GT(board->probes(), 4);
}

}  // namespace
