/*
 * Links a project, sends it to a simulated board over a serial port and checks the linker's input,
 * the flash contents, the window's lines and the end of each failure. The first fixture lays out
 * project, chip library and tools in a temporary folder, with fake tools that record how they were
 * called. A test then chooses a link route, may start a board and give it faults, and calls
 * download(), which hands all of this over by reference. The second fixture covers the short play
 * command sent to a running board.
 */
#include "CaughtUpCountDown.h"
#include "support/ProjectSetup.h"
#include "builder/soundtable/BoardCountDown.h"
#include "builder/soundtable/BoardDownload.h"
#include "builder/soundtable/IntelHex.h"
#include "support/RecordingView.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedDownloadWindow.h"
#include "support/ScriptedUserInterface.h"

#include <BoardSimulator.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

namespace {

using boardsim::BoardModel;
using boardsim::BoardSimulator;
using boardsim::Fault;
using platform::MessageIcon;

const QString kCrLf = QStringLiteral("\r\n");

// Builds one Intel HEX record: length, two address bytes with the high one first, type, data and a
// check byte that brings the sum of all bytes to 0 modulo 256. One byte 0x42 at address 0 sums to
// 0x43, so the check byte is 0xBD and the record reads :0100000042BD. The length is one byte, so
// data may hold at most 255 bytes.
QByteArray hexRecord(int address, int type, const QByteArray& data)
{
    QByteArray bytes;
    bytes.append(char(data.size())).append(char(address >> 8)).append(char(address)).append(char(type));
    bytes.append(data);
    int sum = 0;
    for (char byte : bytes)
        sum += quint8(byte);
    bytes.append(char(-sum));
    return ':' + bytes.toHex().toUpper() + "\r\n";
}

// A HEX file with one byte at a 20-bit address.
QByteArray hexWithByteAt(qint32 address)
{
    // A data record holds only 16 address bits, so a type 4 record first gives the upper 16. For
    // 0x80004 that is 0x0008, followed by a data record at 0x0004.
    return hexRecord(0, 4, QByteArray(1, char(address >> 24)) + char(address >> 16))
           + hexRecord(address & 0xFFFF, 0, "\x42") + ":00000001FF\r\n";
}

// Creates missing folders on the way, so tests can name deep paths directly. A short write counts
// as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// PHON_FAKES_DIR has to be a string literal, because it is joined to the slash at compile time.
QString fake(const char* name) { return QStringLiteral(PHON_FAKES_DIR "/") + QLatin1String(name); }

// A project "my song.vtp" built for the download, the chip library's folder, the HEX maker in the program's bin
// folder and the toolchain's linker, all under folder names with blanks.
class BoardDownloadTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // A new folder for each SetUp, as restart() runs it again within one test. Every path
        // below is derived from it and has to be set anew.
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        root = dir->path();
        projectFolder = root + QStringLiteral("/my projects");
        kt7 = root + QStringLiteral("/kt7 root");
        binFolder = root + QStringLiteral("/program/bin");
        state.Project.setProjectPath(projectFolder + QStringLiteral("/my song.vtp"));
        QByteArray module;
        // 700 bytes, a number the programming test relies on: placed at 0x4000 they end at 17083,
        // which makes the 17084 bytes shown in the window.
        for (int i = 0; i < 700; ++i)
            module.append(char(i * 7));
        ASSERT_TRUE(writeFile(projectFolder + QStringLiteral("/MY SONG.mco"), module));
        QDir().mkpath(binFolder);
        // The tools are links to the fakes, under the names and in the folders where the download
        // looks for them.
        ASSERT_TRUE(QFile::link(fake("hexmake"), binFolder + QStringLiteral("/hexmake")));
        state.Settings.ToolchainBinPath = root + QStringLiteral("/tool chain/bin");
        QDir().mkpath(state.Settings.ToolchainBinPath);
        ASSERT_TRUE(QFile::link(fake("mclink"), state.Settings.ToolchainBinPath + QStringLiteral("/mclink")));
        state.Settings.KT7Path = kt7;
        state.Settings.ComPort = 2;
        // A device that does not exist, so a test that starts no board gets through linking and
        // stops at opening the port. startBoard() replaces it.
        state.Settings.ComDevices[2] = root + QStringLiteral("/no port");
        state.Project.markBuilt();
        state.BoardLoaded = kFlagTrue;  // from an earlier download
        // Tells the fake linker where to write its program name, argument and response file. If
        // that file is absent after a download, no linker ran.
        record = std::make_unique<ScopedEnv>("FAKE_LINKER_RECORD", recordFile().toUtf8());
        // TearDown goes back to this folder, so the process does not stay in a temporary folder
        // that is about to be removed.
        savedFolder = QDir::currentPath();
    }
    void TearDown() override
    {
        QDir::setCurrent(savedFolder);
        port.CloseLink();
        // Ended explicitly so that the old scope is over before restart() opens the next. Plain
        // assignment would construct the new one first and end the old one last.
        record.reset();
        given.reset();
    }
    // A fresh fixture inside one test, for a table of cases that each need their own folders.
    void restart()
    {
        // Closes the port, then replaces everything a case may have changed. The board is not
        // touched, so a case that needs one starts its own.
        TearDown();
        ui.clear();
        window = ScriptedDownloadWindow{};
        state = BuilderState{};
        SetUp();
    }

    // The presence of this file is what selects the HEX maker's route. The content is a bare end
    // record, and zero wait tests pass the other image name.
    void useImageRoute(const QString& image = QStringLiteral("EVALPLAY.HEX"))
    {
        ASSERT_TRUE(writeFile(kt7 + QStringLiteral("/bin/ph4/") + image, ":00000001FF\r\n"));
    }
    // The other route needs both files, the test application and the chip library; the refusal
    // test removes the second to show it.
    void useToolchainRoute()
    {
        ASSERT_TRUE(writeFile(kt7 + QStringLiteral("/bin/ph4/evalplay.mcl"), "app"));
        ASSERT_TRUE(writeFile(kt7 + QStringLiteral("/lib/tl5391.mcl"), "lib"));
    }
    // Replaces the former board with a new one and puts its port behind number 2, the port chosen
    // in SetUp. Faults belong to one simulator, so they are added after this call and before
    // download().
    void startBoard(const BoardModel& model)
    {
        board = std::make_unique<BoardSimulator>(model);
        ASSERT_TRUE(board->start()) << board->errorText();
        state.Settings.ComDevices[2] = QString::fromStdString(board->portPath());
    }
    // The stand-in linker writes this file as its output.
    void linkerWrites(const QByteArray& hex)
    {
        // Ends the previous scope before the new one opens, and keeps the variable unset while the
        // file is rewritten.
        given.reset();
        ASSERT_TRUE(writeFile(root + QStringLiteral("/given.hex"), hex));
        given = std::make_unique<ScopedEnv>("FAKE_LINKER_HEX", (root + QStringLiteral("/given.hex")).toUtf8());
    }

    void download()
    {
        // The context is made at the time of the call, so changes a test made to binFolder, the
        // state or the window are seen.
        BoardContext context{state, ui, window, port, countDown, binFolder};
        DownloadProject(context);
    }

    QString recordFile() const { return root + QStringLiteral("/linker record.txt"); }
    QString responseFile() const { return projectFolder + QStringLiteral("/temp_.cfl"); }
    QString hexFile() const { return projectFolder + QStringLiteral("/MY SONG.hex"); }
    std::vector<platform::ScriptedUserInterface::Call> messages() const { return ui.messages(); }
    QString onlyMessage() const
    {
        // Any count other than one comes back as text such as "0 messages", so a failed comparison
        // says what happened instead of reading a message that is not there.
        const auto shown = messages();
        return shown.size() == 1 ? shown.front().text : QStringLiteral("%1 messages").arg(shown.size());
    }

    // The linked image as the HEX file says, and its highest address.
    qint32 linkedImage(QByteArray& image) const { return LoadIntelHex(hexFile(), image)->highest; }

    std::unique_ptr<QTemporaryDir> dir;
    QString root;
    QString projectFolder;
    QString kt7;
    QString binFolder;
    QString savedFolder;
    BuilderState state;
    platform::ScriptedUserInterface ui;
    ScriptedDownloadWindow window;
    platform::CSerial port;
    std::unique_ptr<BoardSimulator> board;
    // Given the pointer member itself, which cannot be copied, so it follows each board that
    // startBoard() puts there. It is declared after board and is therefore destroyed before it.
    CaughtUpCountDown countDown{board};
    std::unique_ptr<ScopedEnv> record;
    std::unique_ptr<ScopedEnv> given;
};

TEST_F(BoardDownloadTest, AProjectThatCannotBeDownloadedIsRefusedBeforeLinking)
{
    const QString mustBeBuilt = QStringLiteral("Error: to use the download feature, the project must be built") + kCrLf;
    // Each row breaks one condition of an otherwise complete setup and names the text it should
    // cause. A %1 stands for the chip library folder, which is known only after restart().
    struct Row {
        const char* name;
        std::function<void(BoardDownloadTest&)> setUp;
        QString text;
    };
    const std::vector<Row> rows = {
        {"binary output", [](auto& t) { t.useImageRoute(), SetBuildOption(t.state.Project, &BuildSettings::BinaryOutput, kFlagTrue); },
         mustBeBuilt + QStringLiteral("with linkable output option.")},
        {"another address space",
         [](auto& t) { t.useImageRoute(), SetBuildOption(t.state.Project, &BuildSettings::AddressSpace, QStringLiteral("DATA")); },
         mustBeBuilt + QStringLiteral("with the address space CONST.")},
        {"a bottom address above 0",
         [](auto& t) { t.useImageRoute(), SetBuildOption(t.state.Project, &BuildSettings::LinkAddressBottom, QStringLiteral("4000h")); },
         mustBeBuilt + QStringLiteral("with options set to load at or above address 0.")},
        {"top down", [](auto& t) { t.useImageRoute(), SetBuildOption(t.state.Project, &BuildSettings::TopDown, kFlagTrue); },
         mustBeBuilt + QStringLiteral("with options set to load at or above address 0.")},
        {"no object module",
         [](auto& t) { t.useImageRoute(), QFile::remove(t.projectFolder + QStringLiteral("/MY SONG.mco")); },
         QStringLiteral("Error: unable to locate .MCO file created by BUILD in project directory.")},
        {"neither test application", [](auto&) {},
         QStringLiteral("Error: unable to locate EVALPLAY.HEX or EVALPLAY.MCL: expected to be at:") + kCrLf
             + QStringLiteral("%1/bin/ph4/") + kCrLf
             + QStringLiteral("You must select the path of the Trellic library using File and Options menu.")},
        {"no chip library",
         [](auto& t) { t.useToolchainRoute(), QFile::remove(t.kt7 + QStringLiteral("/lib/tl5391.mcl")); },
         QStringLiteral("Error: unable to locate Trellic library file:") + kCrLf + QStringLiteral("%1/lib/tl5391.mcl")
             + kCrLf
             + QStringLiteral("You must select the path of the Trellic root directory using File and Options menu.")},
        {"no toolchain linker", [](auto& t) { t.useToolchainRoute(), t.state.Settings.ToolchainBinPath = t.root; },
         QStringLiteral("Error: unable to locate path to linker MCLINK.EXE.") + kCrLf
             + QStringLiteral("You must select path of the Phyton Tools using File and Options menu.")},
        {"no HEX maker", [](auto& t) { t.useImageRoute(), t.binFolder = t.root; },
         QStringLiteral("Error: unable to locate path to linker HEXMAKE.EXE.")},
        {"no chip-library folder set", [](auto& t) { t.useImageRoute(), t.state.Settings.KT7Path.clear(); },
         QStringLiteral("Error: the folder of the Trellic library is not set.") + kCrLf
             + QStringLiteral("The download needs the library's test application (bin/ph4/EVALPLAY.HEX, or "
                              "bin/ph4/EVALPLAY.MCL with lib/tl5391.mcl) from that folder.")
             + kCrLf
             + QStringLiteral("Set the folder under \"Trellic Path\" in File, Options (\"Find\" looks it up).")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Has to come before the row's own setup, since it rebuilds the folders and the state that
        // the row then spoils.
        restart();
        row.setUp(*this);
        download();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().title, QStringLiteral("Download Error"));
        EXPECT_EQ(messages().front().icon, MessageIcon::Critical);
        // arg() is applied only to texts with a %1, since Qt prints a warning when there is no
        // place to fill.
        EXPECT_EQ(messages().front().text, row.text.contains(QStringLiteral("%1")) ? row.text.arg(kt7) : row.text);
        // SetUp left this set, so a refused download also withdraws what an earlier one had
        // achieved.
        EXPECT_FALSE(isSet(state.BoardLoaded));
        EXPECT_EQ(window.opened, 0);
        EXPECT_FALSE(QFile::exists(recordFile())) << "a linker ran";
    }
}

TEST_F(BoardDownloadTest, ThePrebuiltImageRouteLinksWithTheHexMaker)
{
    useImageRoute();
    useToolchainRoute();  // present too, but the image wins
    download();

    const QString image = kt7 + QStringLiteral("/bin/ph4/EVALPLAY.HEX");
    // The record shows the command line and then the response file. Project files are named
    // without a folder, which works because the linker runs in the project's folder, and only the
    // image has its full path. The module is placed at 4000h.
    EXPECT_EQ(readFile(recordFile()),
              (QStringLiteral("program hexmake\nargument @temp_.cfl\n-e\r\n"
                              "-m \"MY SONG.log\"\r\n-i \"")
               + image + QStringLiteral("\"\r\n-p 4000h -a \"MY SONG.mco\"\r\n-h \"MY SONG.hex\"\r\n"))
                  .toUtf8());
    EXPECT_TRUE(QFile::exists(hexFile()));
    EXPECT_EQ(window.lines.front(), QStringLiteral("Linking project MY SONG.HEX ..."));
    // No port behind the board's number: the download stops there and removes its response file.
    EXPECT_TRUE(onlyMessage().startsWith(QStringLiteral("Error: unable to open com port 2.") + kCrLf
                                         + QStringLiteral("Port may be in use by another application.")));
    EXPECT_FALSE(QFile::exists(responseFile()));
    // A failure after linking closes the window as well, exactly once.
    EXPECT_EQ(window.closed, 1);
    EXPECT_FALSE(isSet(state.BoardLoaded));
}

TEST_F(BoardDownloadTest, APortThatCannotBeOpenedIsNamedWithTheSystemsReason)
{
    const QString head = QStringLiteral("Error: unable to open com port 2.") + kCrLf
                         + QStringLiteral("Port may be in use by another application.") + kCrLf;
    useImageRoute();
    download();
    // No board was started, so the port still leads to the missing device from SetUp.
    EXPECT_EQ(onlyMessage(), head + QStringLiteral("Device %1/no port: No such file or directory.").arg(root));

    // Another program holds the board's port.
    ui.clear();
    window = ScriptedDownloadWindow{};
    startBoard(BoardModel::of(1, 0));
    platform::CSerial holder;
    // A second port object takes the device first, so the download's own attempt is refused as
    // busy.
    ASSERT_EQ(holder.OpenLink(board->portPath()), platform::CSerial::ErrorNone);
    download();
    EXPECT_EQ(
        onlyMessage(),
        head + QStringLiteral("Device %1: Device or resource busy.").arg(QString::fromStdString(board->portPath())));
    // The refused download must not have sent a command over the line the other program holds.
    EXPECT_TRUE(board->commands().empty());
}

TEST(PortOpenErrorText, ARefusalNamesTheGroupThatMayUseTheDevice)
{
    QTemporaryDir dir;
    // An ordinary file serves as the device, because only its name and its group are looked at
    // here.
    const QString device = dir.filePath(QStringLiteral("ttyUSB9"));
    ASSERT_TRUE(writeFile(device, QByteArray()));
    const QString head = QStringLiteral("Error: unable to open com port 3.\r\nPort may be in use by another "
                                        "application.\r\n");
    // %1 occurs twice, and a single arg() fills in both places.
    const QString hint = QStringLiteral("\r\nYour user may not use this device. Add it to the device's group \"%1\" "
                                        "(for example: sudo usermod -aG %1 $USER), then log in again.");
    struct Row {
        const char* name;
        QString device;
        int32_t code;
        QString text;
    };
    // Both refusal codes, EACCES and EPERM, add the advice about the group; ENOTTY does not,
    // because a group would not help there. A bare name such as ttyUSB0 is shown under /dev, and
    // dialout is named when the device's own group cannot be found.
    const std::vector<Row> rows = {
        {"refused", device, platform::CSerial::SystemError(EACCES),
         head + QStringLiteral("Device %1: Permission denied.").arg(device) + hint.arg(QFileInfo(device).group())},
        {"refused, no such group to be found", QStringLiteral("ttyUSB0"), platform::CSerial::SystemError(EPERM),
         head + QStringLiteral("Device /dev/ttyUSB0: Operation not permitted.") + hint.arg(QStringLiteral("dialout"))},
        {"not a serial device", device, platform::CSerial::SystemError(ENOTTY),
         head + QStringLiteral("Device %1: Inappropriate ioctl for device.").arg(device)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PortOpenErrorText(3, row.device, row.code), row.text);
    }
}

TEST_F(BoardDownloadTest, TheToolchainRouteQuotesEveryFileAndKeepsTheLinkersOutput)
{
    useToolchainRoute();
    download();

    // File names keep their blank and are quoted, while the segment name has an underscore in its
    // place. The segment is the one the build wrote, so the two spellings have to agree or the
    // linker would not find it.
    const QString expected = QStringLiteral("program mclink\nargument @temp_.cfl\n-FI\r\n-m\r\n-E \"MY SONG\"\r\n"
                                            "-S CONST(SegSNDTBL_MY_SONG>4000H%4000H)\r\n\"MY SONG.mco\"\r\n\"")
                             + kt7 + QStringLiteral("/bin/ph4/evalplay.mcl\"\r\n\"") + kt7
                             + QStringLiteral("/lib/tl5391.mcl\"\r\n");
    EXPECT_EQ(readFile(recordFile()), expected.toUtf8());
    // The linker's own output is kept under the project name without its blank, so MY SONG gives
    // MYSONG.log.
    EXPECT_EQ(readFile(projectFolder + QStringLiteral("/MYSONG.log")), QByteArray("mclink: linking\n"));
    EXPECT_TRUE(QFile::exists(hexFile()));
}

TEST_F(BoardDownloadTest, TheToolchainRouteNamesTheSegmentTheBuildWrote)
{
    // Starts over for each project name. The path is put together after restart(), as that changes
    // projectFolder, and the module file carries the name in upper case, as the download looks for
    // it.
    const auto useProject = [&](const QString& file, const QString& module) {
        restart();
        useToolchainRoute();
        state.Project.setProjectPath(projectFolder + QLatin1Char('/') + file);
        ASSERT_TRUE(writeFile(projectFolder + QLatin1Char('/') + module, "module"));
        download();
    };
    // Each character that cannot stand in a symbol becomes one underscore: the dash, the dot and
    // both brackets of MY-SONG.(1) give MY_SONG__1_, with two in a row for the dot and the opening
    // bracket.
    useProject(QStringLiteral("my-song.(1).vtp"), QStringLiteral("MY-SONG.(1).mco"));
    EXPECT_TRUE(readFile(recordFile()).contains("\r\n-S CONST(SegSNDTBL_MY_SONG__1_>4000H%4000H)\r\n"));

    // A double quote would end the quoted name in the response file.
    useProject(QStringLiteral("say \"hi\".vtp"), QStringLiteral("SAY \"HI\".mco"));
    // Refused before anything starts: no linker record and no window.
    EXPECT_EQ(onlyMessage(), QStringLiteral("Error: the file name SAY \"HI\" cannot be written into the linker file "
                                            "temp_.cfl."));
    EXPECT_FALSE(QFile::exists(recordFile())) << "a linker ran";
    EXPECT_EQ(window.opened, 0);
}

TEST_F(BoardDownloadTest, LinkingAndLoadingFailuresStopTheDownload)
{
    // Each row sets one variable of the fake linker. FAKE_LINKER_HEX names a file, so its value
    // here is the file's content, while the other variable takes the value as it is.
    struct Row {
        const char* name;
        const char* variable;
        QByteArray value;
        QString text;  // empty: stops without a message
    };
    // In the bad record the bytes sum to 0x43, so the check byte would have to be BD, not BC. A
    // file with only an end record is well formed but holds nothing to send, so the download stops
    // without a message.
    const std::vector<Row> rows = {
        {"the linker writes no HEX file", "FAKE_LINKER_FAIL", "1",
         QStringLiteral("Error during linking! See MY SONG.log")},
        {"a HEX file with a bad record", "FAKE_LINKER_HEX", ":0100000042BC\r\n:00000001FF\r\n",
         QStringLiteral("Error: checksum error in line 1 of MY SONG.hex")},
        {"a HEX file without data", "FAKE_LINKER_HEX", ":00000001FF\r\n", QString()},
    };
    useImageRoute();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui.clear();
        window = ScriptedDownloadWindow{};
        // Lives to the end of the pass, so the variable is still set while the linker runs and
        // gone for the next row.
        std::optional<ScopedEnv> variable;
        if (QByteArray(row.variable) == "FAKE_LINKER_HEX") {
            linkerWrites(row.value);
        } else {
            variable.emplace(row.variable, row.value);
        }
        download();
        // Otherwise the next row's linker would still be given this row's HEX file.
        given.reset();
        if (row.text.isEmpty())
            EXPECT_TRUE(messages().empty());
        else
            EXPECT_EQ(onlyMessage(), row.text);
        EXPECT_EQ(window.opened, 1);
        EXPECT_EQ(window.closed, 1);
        EXPECT_FALSE(QFile::exists(responseFile()));
    }
}

TEST_F(BoardDownloadTest, EveryBoardVersionIsProgrammedAndVerified)
{
    // The query is the command that asks for the flash id, 0 where the board version is not asked.
    // chipErase tells whether the flash is cleared with one command or sector by sector.
    struct Row {
        const char* name;
        BoardModel model;
        QString flashLine;
        std::uint8_t query;  // 0: none
        bool chipErase;
    };
    const std::vector<Row> rows = {
        {"1.0", BoardModel::of(1, 0), {}, 0, false},
        {"2.0", BoardModel::of(2, 0), {}, 0, false},
        {"2.1 with the 4 Mbit part", BoardModel::of(2, 1, 0xB9), QStringLiteral("4 Mbit Code Flash"), 0x0B, false},
        {"2.2 with the 8 Mbit part", BoardModel::of(2, 2, 0xDA), QStringLiteral("8 Mbit Code Flash"), 0x0B, false},
        {"3", BoardModel::of(3, 1), QStringLiteral("1 Mbit Code Flash"), 0, true},
        {"4 with another part", BoardModel::of(4, 0, 0x17), {}, 0x0B, false},
        {"5 with 016E", BoardModel::of(5, 0, 0x016E), {}, 0x11, true},
        {"6 with BFD4", BoardModel::of(6, 0, 0xBFD4), {}, 0x11, true},
        {"6 with BFD7", BoardModel::of(6, 2, 0xBFD7), {}, 0x11, true},
        {"7 with an unknown part", BoardModel::of(7, 0, 0x1234), {}, 0x11, true},
    };
    useImageRoute();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window = ScriptedDownloadWindow{};
        startBoard(row.model);
        board->fillFlash(0x00);  // an earlier program, which the erases must clear
        download();
        EXPECT_TRUE(messages().empty()) << onlyMessage().toStdString();
        EXPECT_TRUE(isSet(state.BoardLoaded));

        QByteArray image;
        const qint32 highest = linkedImage(image);
        // The module starts at 0x4000 and has 700 bytes, so the last one is at 17083.
        ASSERT_EQ(highest, 0x4000 + 700 - 1);
        const std::vector<std::uint8_t> flash = board->flash();
        // Pages have 256 bytes, and 17083 is in page 66, so 67 pages or 17152 bytes are compared.
        // This includes the rest of the last page, which has to match the image as well.
        const int pagesEnd = (highest / 256 + 1) * 256;
        EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + pagesEnd, image.constBegin(),
                               [](std::uint8_t a, char b) { return a == std::uint8_t(b); }));

        std::vector<std::uint8_t> codes;
        // Repeats of a command are folded into one, so the hundred or so erases, writes and reads
        // come out as a short sequence of stages.
        for (const auto& command : board->commands())
            if (codes.empty() || codes.back() != command.front())
                codes.push_back(command.front());
        // The required order: version, flash query where there is one, erase, page writes, reads.
        // 0x0A erases the chip and 0x06 a sector; either has to come before the first write, 0x05.
        std::vector<std::uint8_t> expected{0x01};
        if (row.query)
            expected.push_back(row.query);
        if (row.chipErase)
            expected.insert(expected.end(), {0x0A, 0x05});
        else
            expected.insert(expected.end(), {0x06, 0x05});
        expected.push_back(0x04);
        EXPECT_EQ(codes, expected);

        QStringList lines{QStringLiteral("Linking project MY SONG.HEX ..."),
                          QStringLiteral("Target located, Version %1.%2").arg(row.model.major).arg(row.model.minor)};
        if (!row.flashLine.isEmpty())
            lines << row.flashLine;
        // The size is the highest address plus one, 17083 + 1, so the space below 0x4000 counts
        // too.
        lines << QStringLiteral("Downloading 17084 bytes...");
        if (row.chipErase)
            lines << QStringLiteral("Erasing code flash ...") << QStringLiteral("Erasing complete");
        lines << QStringLiteral("Verifying 17084 bytes...") << QStringLiteral("Done!");
        // Compared from the top only. Twelve more lines follow these, ending with the hint on how
        // to play a sound.
        EXPECT_EQ(window.lines.mid(0, lines.size()), lines);
        EXPECT_EQ(window.lines.back(), QStringLiteral("Select a checkmarked sound and press CTRL+R"));
        EXPECT_EQ(window.lines.size(), lines.size() + 12);
        // The button's caption changes with the stage: Cancel until the flash is written, Skip
        // during verification, and OK at the end, where the download waits once for it.
        EXPECT_EQ(window.captions,
                  (QStringList{QStringLiteral("Cancel"), QStringLiteral("Skip"), QStringLiteral("&OK")}));
        EXPECT_EQ(window.waits, 1);
        EXPECT_EQ(window.closed, 1);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(QFile::exists(responseFile()));
        EXPECT_EQ(board->lineBaudRate(), 57600);
    }
}

TEST_F(BoardDownloadTest, AnImageWhoseOnlyByteIsAtAddressZeroIsDownloaded)
{
    useImageRoute();
    // Highest address 0 must not be taken for an empty image. The size is highest plus one, here 1
    // byte, while the file without any data record stops the download.
    linkerWrites(hexRecord(0, 0, QByteArray(1, '\0')) + ":00000001FF\r\n");
    startBoard(BoardModel::of(1, 0));
    download();
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(isSet(state.BoardLoaded));
    EXPECT_EQ(board->flash()[0], 0x00);
    EXPECT_TRUE(window.lines.contains(QStringLiteral("Downloading 1 bytes...")))
        << window.lines.join(QLatin1Char('|')).toStdString();
}

TEST_F(BoardDownloadTest, EveryInjectedFaultEndsWithItsMessageAndNoBoardLoaded)
{
    // A fault names the command it strikes by its code, so the row also fixes the stage that
    // breaks and with it the message.
    struct Row {
        const char* name;
        BoardModel model;
        Fault fault;
        QString text;
    };
    // The message depends on the stage: one text for the version, one for the query, the erases
    // and the writes, and one for reading back. One wrong answer to the version or the chip erase
    // is enough to fail, while the rows for sector erase, page write and read repeat it three
    // times.
    const std::vector<Row> rows = {
        {"a version reply without its A", BoardModel::of(1, 0), Fault{Fault::Kind::WrongVersion, 0x01, 0, 1, 'X'},
         QStringLiteral("Error during download!")},
        {"no answer to the version", BoardModel::of(1, 0), Fault{Fault::Kind::Silence, 0x01},
         QStringLiteral("Error during download!")},
        {"a sector erase never answered", BoardModel::of(1, 0), Fault{Fault::Kind::Silence, 0x06, 0, 3},
         QStringLiteral("Communication error during download")},
        {"a page write never answered", BoardModel::of(1, 0), Fault{Fault::Kind::Silence, 0x05, 2, 3},
         QStringLiteral("Communication error during download")},
        {"a chip erase never answered", BoardModel::of(3, 0), Fault{Fault::Kind::Silence, 0x0A},
         QStringLiteral("Communication error during download")},
        {"a read with a bad check byte three times", BoardModel::of(1, 0), Fault{Fault::Kind::BadChecksum, 0x04, 5, 3},
         QStringLiteral("Error during verification")},
        {"a page that reads back otherwise", BoardModel::of(1, 0), Fault{Fault::Kind::ReadBack, 0x04, 64, -1},
         QStringLiteral("Error during verification")},
        {"a chip erase answered with a wrong byte", BoardModel::of(3, 0),
         Fault{Fault::Kind::WrongByte, 0x0A, 0, 1, 'X'}, QStringLiteral("Communication error during download")},
        {"a sector erase answered wrongly three times", BoardModel::of(1, 0),
         Fault{Fault::Kind::WrongByte, 0x06, 0, 3, 'X'}, QStringLiteral("Communication error during download")},
        {"a page write answered wrongly three times", BoardModel::of(1, 0),
         Fault{Fault::Kind::WrongByte, 0x05, 1, 3, 0x00}, QStringLiteral("Communication error during download")},
        {"a read that ends wrongly three times", BoardModel::of(1, 0), Fault{Fault::Kind::WrongByte, 0x04, 7, 3, 'B'},
         QStringLiteral("Error during verification")},
        {"a version reply past the time-out", BoardModel::of(1, 0), Fault{Fault::Kind::Late, 0x01},
         QStringLiteral("Error during download!")},
        {"a chip erase answered past the time-out", BoardModel::of(3, 0), Fault{Fault::Kind::Late, 0x0A},
         QStringLiteral("Communication error during download")},
        {"the port gone at the version", BoardModel::of(1, 0), Fault{Fault::Kind::Vanish, 0x01},
         QStringLiteral("Error during download!")},
        {"the port gone at the flash query", BoardModel::of(2, 1, 0xB9), Fault{Fault::Kind::Vanish, 0x0B},
         QStringLiteral("Communication error during download")},
        {"the port gone at the chip erase", BoardModel::of(3, 0), Fault{Fault::Kind::Vanish, 0x0A},
         QStringLiteral("Communication error during download")},
        {"the port gone at a sector erase", BoardModel::of(1, 0), Fault{Fault::Kind::Vanish, 0x06},
         QStringLiteral("Communication error during download")},
        {"the port gone at a page write", BoardModel::of(1, 0), Fault{Fault::Kind::Vanish, 0x05, 1},
         QStringLiteral("Communication error during download")},
        {"the port gone while verifying", BoardModel::of(1, 0), Fault{Fault::Kind::Vanish, 0x04, 20},
         QStringLiteral("Error during verification")},
    };
    useImageRoute();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui.clear();
        window = ScriptedDownloadWindow{};
        // Set again for each row, so that the check for false below sees a change made by this
        // download.
        state.BoardLoaded = kFlagTrue;
        startBoard(row.model);
        // Added after startBoard(), which would otherwise have thrown the fault away with the old
        // simulator.
        board->addFault(row.fault);
        download();
        // Has to be fatal, because the next line reads the first message.
        ASSERT_EQ(onlyMessage(), row.text);
        EXPECT_EQ(messages().front().title, QStringLiteral("Download Error"));
        EXPECT_FALSE(isSet(state.BoardLoaded));
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(window.closed, 1);
        // A failed download closes its window by itself and does not wait for OK.
        EXPECT_EQ(window.waits, 0);
        EXPECT_FALSE(QFile::exists(responseFile()));
    }
    // After every fault the next download goes through.
    ui.clear();
    // No fault on this board. The port object and the state are the ones that went through all the
    // failures, so nothing of them may stick.
    window = ScriptedDownloadWindow{};
    startBoard(BoardModel::of(1, 0));
    download();
    EXPECT_TRUE(messages().empty()) << onlyMessage().toStdString();
    EXPECT_TRUE(isSet(state.BoardLoaded));
    EXPECT_FALSE(port.IsOpen());
}

// A loader that does not answer the flash query has the default flash of its version: the download goes on.
TEST_F(BoardDownloadTest, ABoardThatDoesNotIdentifyItsFlashGetsTheDefaultFlash)
{
    struct Row {
        const char* name;
        BoardModel model;
        std::uint8_t query;
        std::uint8_t erase;  // the chip erase, or the sector erases of the 1 MB flash
        qint32 highest;      // beyond what the part of that id would hold
    };
    // Each board has the 1 MB flash the default assumes, whatever id it would give.
    auto defaultFlash = [](BoardModel model) {
        // The model comes in by value, so the row's board is changed without touching anything
        // shared.
        model.flashSize = 0x100000;
        model.sectorBase = 0xF0000;
        return model;
    };
    // 0x80004 is past the 0x80000 bytes of the 4 Mbit part that id 0xB9 stands for, so the image
    // fits only if the 1 MB default is used. The erase command tells the versions apart: sectors
    // for the short id, the whole chip for the long one.
    const std::vector<Row> rows = {
        {"short id", defaultFlash(BoardModel::of(4, 0, 0xB9)), 0x0B, 0x06, 0x80004},
        {"long id", defaultFlash(BoardModel::of(6, 0, 0xBFD4)), 0x11, 0x0A, 0x10004},
    };
    useImageRoute();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui.clear();
        window = ScriptedDownloadWindow{};
        linkerWrites(hexWithByteAt(row.highest));
        startBoard(row.model);
        // Only the query stays unanswered; version, erase, write and read work as usual.
        board->addFault(Fault{Fault::Kind::Silence, row.query});
        download();
        EXPECT_TRUE(messages().empty()) << onlyMessage().toStdString();
        EXPECT_TRUE(isSet(state.BoardLoaded));
        EXPECT_EQ(board->flash()[std::size_t(row.highest)], 0x42);
        std::vector<std::uint8_t> codes;
        // Not folded here, because the number of queries matters: one unanswered query is enough
        // and is not sent again.
        for (const auto& command : board->commands())
            codes.push_back(command.front());
        EXPECT_EQ(std::count(codes.begin(), codes.end(), row.query), 1);
        // The erase of the default flash has to be among the commands.
        EXPECT_NE(std::find(codes.begin(), codes.end(), row.erase), codes.end());
        EXPECT_FALSE(window.lines.contains(QStringLiteral("4 Mbit Code Flash")));
    }
}

TEST_F(BoardDownloadTest, ImagesTheBoardCannotHoldAreRefused)
{
    // Shared opening of the two zero wait texts, which say first that the HEX file itself is fine,
    // as linking has succeeded by then.
    const QString generated = QStringLiteral("The test application file MY SONG.hex was correctly generated.") + kCrLf
                              + QStringLiteral("Since you are using KZL or KZW technology you need to use zero wait "
                                               "states. ")
                              + kCrLf;
    const QString instead = QStringLiteral("You can use the PICE or a fast ROM emulator in the DIP socket instead.");
    struct Row {
        const char* name;
        BoardModel model;
        bool zeroWait;
        qint32 highest;
        QString title;
        QString text;
    };
    // The excess is highest + 1 less the size: 1 Mbit is 0x20000 bytes, so a byte at 0x20000 is 1
    // too many, and with 4 Mbit, 0x80000 bytes, a byte at 0x80004 makes it 5. The 512 KB of the
    // zero wait memory are 0x80000 as well. The image ending at 0x100 is small, so only the
    // board's version can refuse it.
    const std::vector<Row> rows = {
        {"past the 1 Mbit flash", BoardModel::of(3, 0), false, 0x20000, QStringLiteral("Download Error"),
         QStringLiteral("Error: Data exceeds code flash size by 1 bytes.")},
        {"past the 4 Mbit flash", BoardModel::of(2, 1, 0xB9), false, 0x80004, QStringLiteral("Download Error"),
         QStringLiteral("Error: Data exceeds code flash size by 5 bytes.")},
        {"zero wait on a board without it", BoardModel::of(2, 0), true, 0x100,
         QStringLiteral("Zero Wait States Required"),
         generated + QStringLiteral("The flash memory on this device does not support zero wait states. ") + kCrLf
             + instead},
        {"zero wait past the board's 512 KB", BoardModel::of(4, 0, 0x17), true, 0x80000,
         QStringLiteral("Project Too Big for 0WS SRAM"),
         generated + QStringLiteral("The 0WS RAM memory on the Demo/Eval v2 board is limited to 512KB. ") + kCrLf
             + QStringLiteral("The project exceeds the limit by 1 bytes.") + kCrLf + instead},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui.clear();
        window = ScriptedDownloadWindow{};
        // Written in every row, also as false, because the state carries over from the row before.
        SetBuildOption(state.Project, &BuildSettings::UseKZL, toFlag(row.zeroWait));
        useImageRoute(row.zeroWait ? QStringLiteral("EVALPLAYZWS.HEX") : QStringLiteral("EVALPLAY.HEX"));
        linkerWrites(hexWithByteAt(row.highest));
        startBoard(row.model);
        download();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages().front().title, row.title);
        EXPECT_EQ(messages().front().text, row.text);
        // An image too big for the flash is an error; the zero wait texts are information, since
        // the file can still be used in another way.
        EXPECT_EQ(messages().front().icon,
                  row.title == QLatin1String("Download Error") ? MessageIcon::Critical : MessageIcon::Information);
        EXPECT_FALSE(isSet(state.BoardLoaded));
        EXPECT_FALSE(port.IsOpen());
        // At most the version and the flash query went out, so the refusal comes before the erase
        // and the flash keeps its old program.
        EXPECT_TRUE(board->commands().size() <= 2u) << "the board was written";
        EXPECT_FALSE(QFile::exists(responseFile()));
    }
}

TEST_F(BoardDownloadTest, AZeroWaitProjectUsesTheBoardsZeroWaitMemory)
{
    SetBuildOption(state.Project, &BuildSettings::UseKZW, kFlagTrue);
    // Both images are there, so the record shows that the project's KZW setting picks the zero
    // wait one.
    useImageRoute(QStringLiteral("EVALPLAYZWS.HEX"));
    useImageRoute(QStringLiteral("EVALPLAY.HEX"));
    startBoard(BoardModel::of(4, 1, 0xB9));
    download();
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(window.lines.contains(QStringLiteral("*** Using Zero Wait State SRAM! ***")))
        << window.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(readFile(recordFile()).contains("/bin/ph4/EVALPLAYZWS.HEX\""));
    EXPECT_TRUE(isSet(state.BoardLoaded));
}

TEST_F(BoardDownloadTest, TheWindowsButtonStopsEachStageQuietly)
{
    // press is asked with the window as it stands and presses the button once it returns true, so
    // each row picks its stage from lines, caption or progress. loaded is the expected state of
    // the board afterwards.
    struct Row {
        const char* name;
        std::function<void(BoardSimulator&)> fault;
        std::function<bool(const ScriptedDownloadWindow&)> press;
        bool loaded;
    };
    // Skipping the verification still counts as loaded, because the flash has been written by
    // then; a cancel in an earlier stage does not. More than five progress steps make sure that
    // programming is under way when the button is pressed.
    const std::vector<Row> rows = {
        {"cancel while linking", [](BoardSimulator&) {}, [](const ScriptedDownloadWindow&) { return true; }, false},
        {"cancel while the board does not answer",
         [](BoardSimulator& b) {
             b.addFault(Fault{Fault::Kind::NoGreeting, 0xFF, 0, -1});
         },
         [](const ScriptedDownloadWindow& w) {
             return w.lines.contains(QStringLiteral("Download Mode, then switch power ON ..."));
         },
         false},
        {"cancel while programming", [](BoardSimulator&) {},
         [](const ScriptedDownloadWindow& w) {
             return w.caption() == QLatin1String("Cancel") && w.progress.size() > 5;
         },
         false},
        {"skip while verifying", [](BoardSimulator&) {},
         [](const ScriptedDownloadWindow& w) { return w.caption() == QLatin1String("Skip"); }, true},
    };
    useImageRoute();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        window = ScriptedDownloadWindow{};
        // Set after the window has been replaced, as the new window starts without the condition.
        window.pressWhen = row.press;
        startBoard(BoardModel::of(1, 0));
        row.fault(*board);
        download();
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(isSet(state.BoardLoaded), row.loaded) << window.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(window.closed, 1);
        EXPECT_EQ(window.waits, 0);
        EXPECT_FALSE(port.IsOpen());
        // The first line is about linking, and more lines appear only once the port is in use. A
        // cancel while linking therefore leaves one line and a baud rate of 0, meaning that the
        // board's line was never set up.
        EXPECT_EQ(board->lineBaudRate() != 0, window.lines.size() > 1) << "the port was opened";
        EXPECT_FALSE(QFile::exists(responseFile()));
    }
}

// Plays sounds on a board that is already running, so it needs no linker, project files or
// download window: just a sound list, a selection and the simulator's port behind number 3.
class PlayOnBoardTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(board.start()) << board.errorText();
        state.Settings.ComPort = 3;
        // Differs from the 9600 baud that playing has to use, so a test would notice if this
        // setting were taken instead.
        state.Settings.ComRate = 115200;
        state.Settings.ComDevices[3] = QString::fromStdString(board.portPath());
    }
    // Appends sounds and then ticks the given ones. The indices count from 1, as in the project,
    // and must not go beyond count.
    void addSounds(int count, const std::vector<int>& checked)
    {
        for (int i = 0; i < count; ++i)
            state.Project.appendSound(SoundEntry{});
        for (int index : checked)
            state.Project.noteSound(index)->Checked = kFlagTrue;
    }
    std::string sent(std::size_t count)
    {
        // Waits until count bytes are in or the time is up, then returns everything received. Too
        // few or too many bytes thus both show in the comparison.
        board.waitForReceived(count, 5000);
        const auto bytes = board.received();
        return std::string(bytes.begin(), bytes.end());
    }

    BoardSimulator board;
    BuilderState state;
    RecordingView view;
    platform::ScriptedUserInterface ui;
    platform::CSerial port;
};

TEST_F(PlayOnBoardTest, SendsTheSelectedSoundsNumberAmongTheCheckedOnesAt9600Baud)
{
    addSounds(6, {2, 3, 5, 6});
    // The checked rows 2, 3, 5 and 6 are numbered 1 to 4. Row 1 is passed over, row 5 is the first
    // selected row that is checked, and it has number 3. Row 6 is selected too but is not sent.
    view.selected = {1, 5, 6};  // row 1 is not checked; row 5 is the third checked sound
    PlayOnBoard(state, view, ui, port);
    EXPECT_EQ(sent(7), "SND0003");
    EXPECT_EQ(board.lineBaudRate(), 9600);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(PlayOnBoardTest, ANumberAbove9999HasTwoDigitsInFront)
{
    std::vector<int> checked;
    for (int i = 1; i <= 10000; ++i)
        checked.push_back(i);
    addSounds(10000, checked);
    // All 10000 sounds are checked, so row and number agree. The usual four digits grow to five,
    // and the board gets 8 bytes instead of 7.
    view.selected = {10000};
    PlayOnBoard(state, view, ui, port);
    EXPECT_EQ(sent(8), "SND10000");
}

TEST_F(PlayOnBoardTest, NothingIsSentWithoutASelectedCheckedSoundOrWhileThePortIsInUse)
{
    addSounds(3, {2});
    // Both selected rows are unchecked, so there is no number to send.
    view.selected = {1, 3};
    PlayOnBoard(state, view, ui, port);

    view.selected = {2};
    // The port object itself is already open, as it would be during a download. The play has to
    // leave it open and send nothing, without a message.
    ASSERT_EQ(port.OpenLink(board.portPath()), platform::CSerial::ErrorNone);
    PlayOnBoard(state, view, ui, port);
    EXPECT_TRUE(port.IsOpen());
    port.CloseLink();

    // Only the play that could go is on the line.
    PlayOnBoard(state, view, ui, port);
    // The simulator keeps all it has received since it started, so a command from one of the first
    // two calls would show up as extra bytes.
    EXPECT_EQ(sent(7), "SND0001");
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PlayOnBoardTest, APortThatCannotBeOpenedIsToldWithTheDeviceAndTheReason)
{
    addSounds(1, {1});
    view.selected = {1};
    // Replaces the simulator's port, so opening fails although a board is running. The message has
    // to give both the port number from the settings and this device name.
    state.Settings.ComDevices[3] = QStringLiteral("/dev/no-such-board-port");
    PlayOnBoard(state, view, ui, port);
    const auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Error: unable to open com port 3.")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("/dev/no-such-board-port"))) << boxes[0].text.toStdString();
    EXPECT_FALSE(port.IsOpen());
}

}  // namespace
