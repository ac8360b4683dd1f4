/*
 * Runs the Download and PlayRs232 commands from the builder's dispatcher down to a simulated board
 * on a virtual serial port. The fixture lays out a program folder and a project that counts as
 * built, starts the builder and the board, and points COM port 4 at the board's device. Download
 * has to succeed before play is offered, and a refresh in between updates the tools. The second
 * test makes the board silent, so that the refresh timer's ticks end the wait.
 */
#include "builder/soundtable/IntelHex.h"
#include "support/BuilderTestPlaces.h"
#include "support/TestBuilder.h"

#include <BoardSimulator.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using boardsim::BoardModel;
using boardsim::BoardSimulator;
using boardsim::Fault;

// Creates the folder if needed and succeeds only when the file opens and the write takes the full
// count of bytes.
bool writeBoardFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The builder as the user runs it, its refresh timer counting the board's waits, with a built project, the HEX
// maker in its bin folder and the board on a virtual port.
class BoardCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const SettingsPlaces places = builderPlacesIn(m_folder);
        ASSERT_TRUE(QDir().mkpath(places.programFolder + QStringLiteral("/bin")));
        ASSERT_TRUE(QFile::link(QStringLiteral(PHON_FAKES_DIR "/hexmake"),
                                places.programFolder + QStringLiteral("/bin/hexmake")));
        m_builder = std::make_unique<TestBuilder>(places);
        ASSERT_TRUE(m_builder->application.startUp({}, m_folder.path(), QUuid::createUuid().toString()));
        // The board is started before its port path is read for the settings below.
        ASSERT_TRUE(m_board.start());

        BuilderState& state = m_builder->application.state();
        state.Project.setProjectPath(m_folder.filePath(QStringLiteral("demo.vtp")));
        ASSERT_TRUE(writeBoardFile(m_folder.filePath(QStringLiteral("DEMO.mco")), QByteArray(3000, '\x3C')));
        state.Settings.KT7Path = m_folder.filePath(QStringLiteral("kt7"));
        // This line is the end record of Intel HEX: no data, address 0, type 01 and checksum FF.
        // The file is well formed and loads nothing.
        ASSERT_TRUE(writeBoardFile(state.Settings.KT7Path + QStringLiteral("/bin/ph4/EVALPLAY.HEX"), ":00000001FF\r\n"));
        state.Settings.ComPort = 4;
        state.Settings.ComDevices[4] = QString::fromStdString(m_board.portPath());
        state.Project.markBuilt();
        m_savedFolder = QDir::currentPath();
    }
    // The current folder belongs to the whole process, so a change made by one test would reach
    // the next.
    void TearDown() override { QDir::setCurrent(m_savedFolder); }

    QTemporaryDir m_folder;
    QString m_savedFolder;
    BoardSimulator m_board{BoardModel::of(2, 1, 0xDA)};
    // Declared last and so destroyed first, while the board and the folder it works with still
    // exist.
    std::unique_ptr<TestBuilder> m_builder;
};

TEST_F(BoardCommandsTest, DownloadProgramsTheBoardAndPlayThenAsksItForASound)
{
    BuilderState& state = m_builder->application.state();
    ASSERT_TRUE(m_builder->application.runCommand(QStringLiteral("Download")));
    EXPECT_TRUE(m_builder->ui.messages().empty());
    ASSERT_TRUE(isSet(state.BoardLoaded));
    QByteArray image;
    const qint32 highest = LoadIntelHex(m_folder.filePath(QStringLiteral("DEMO.hex")), image)->highest;
    const std::vector<std::uint8_t> flash = m_board.flash();
    // highest is an address, so highest + 1 bytes are compared. The cast matters where char is
    // signed: a byte from 0x80 up would otherwise be negative and match nothing.
    EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + highest + 1, image.constBegin(),
                           [](std::uint8_t a, char b) { return a == std::uint8_t(b); }));

    m_builder->application.refresh();
    EXPECT_TRUE(m_builder->view.toolEnabled[QStringLiteral("PlayRs232")]);
    state.Project.appendSound(SoundEntry{});
    state.Project.noteSound(1)->Checked = kFlagTrue;
    m_builder->view.selected = {1};
    // Drops the bytes of the download, so that the log holds just what play sends.
    m_board.clearLog();
    ASSERT_TRUE(m_builder->application.runCommand(QStringLiteral("PlayRs232")));
    // "SND0001" has 7 characters: the prefix and the number of sound 1 in four digits.
    ASSERT_TRUE(m_board.waitForReceived(7, 5000));
    const std::vector<std::uint8_t> sent = m_board.received();
    EXPECT_EQ(std::string(sent.begin(), sent.end()), "SND0001");
}

TEST_F(BoardCommandsTest, TheRefreshTicksEndAWaitForABoardThatStaysSilent)
{
    // The wait counts the ticks, whatever their length.
    m_builder->application.refreshTimer().setInterval(20);
    m_board.addFault(Fault{Fault::Kind::Silence, 0x01});
    // The result says that the command ran; the failed download shows in the message and in
    // BoardLoaded.
    ASSERT_TRUE(m_builder->application.runCommand(QStringLiteral("Download")));
    ASSERT_EQ(m_builder->ui.messages().size(), 1u);
    EXPECT_EQ(m_builder->ui.messages().front().text, QStringLiteral("Error during download!"));
    EXPECT_EQ(m_builder->application.state().TimeoutTicks, 0);
    EXPECT_FALSE(isSet(m_builder->application.state().BoardLoaded));
}

}  // namespace
