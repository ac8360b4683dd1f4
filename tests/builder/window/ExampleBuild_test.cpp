#include "builder/document/ProjectCommands.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/soundtable/IntelHex.h"
#include "support/BuilderTestPlaces.h"
#include "support/ExampleCopy.h"
#include "support/ScopedEnv.h"
#include "support/TestBuilder.h"

#include <BoardSimulator.h>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

// The example project built from scratch: Build offers to compress its sounds, the stand-in encoders do,
// and the build writes the module, the object module and the texts beside the project.

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("<missing>");
}

class ExampleBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root.setPath(m_folder.path());
        ASSERT_TRUE(CopyExampleWithStandIns(m_root));
        m_current = QDir::currentPath();

        m_builder = std::make_unique<TestBuilder>(builderPlacesIn(m_folder));
        // Started as the user starts it: its refresh timer counts the board's waits.
        ASSERT_TRUE(m_builder->application.startUp({}, m_folder.path(), QUuid::createUuid().toString()));
        BuilderState& state = m_builder->application.state();
        state.VersionText = QStringLiteral("Phonaset 4 (4.0.0) 2026 Vexmoor");
        QString project = m_root.filePath(QStringLiteral("Demo.vtp"));
        ASSERT_TRUE(OpenProject(state, m_builder->ui, m_builder->view, m_builder->housekeepingDialogs, project));
        m_builder->ui.clear();
    }
    void TearDown() override { QDir::setCurrent(m_current); }

    // Build with the options as they are, answering Yes to compressing the sounds first.
    void build()
    {
        m_builder->buildDialogs.answerOptions(BuildDialogButton::Ok);
        m_builder->ui.answerMessage(platform::MessageAnswer::Yes);
        EXPECT_TRUE(m_builder->application.runCommand(QStringLiteral("Build")));
    }

    // Builds the example and downloads it to a simulated board, whose flash then holds the linked image.
    void expectBuiltExampleDownloaded()
    {
        boardsim::BoardSimulator board{boardsim::BoardModel::of(2, 1, 0xDA)};
        ASSERT_TRUE(board.start());
        BuilderState& state = m_builder->application.state();
        state.Settings.KT7Path = m_root.filePath(QStringLiteral("kt7"));
        ASSERT_TRUE(m_root.mkpath(QStringLiteral("kt7/bin/ph4")));
        QFile evalPlay(state.Settings.KT7Path + QStringLiteral("/bin/ph4/EVALPLAY.HEX"));
        ASSERT_TRUE(evalPlay.open(QIODevice::WriteOnly));
        evalPlay.write(":00000001FF\r\n");
        evalPlay.close();
        state.Settings.ComPort = 2;
        state.Settings.ComDevices[2] = QString::fromStdString(board.portPath());

        build();
        ASSERT_EQ(state.Project.BuildOutOfDate(), kFlagFalse) << m_builder->buildDialogs.log.join(u'|').toStdString();
        m_builder->ui.clear();
        m_builder->application.refresh();
        ASSERT_TRUE(m_builder->view.toolEnabled[QStringLiteral("Download")]);
        ASSERT_TRUE(m_builder->application.runCommand(QStringLiteral("Download")));

        EXPECT_TRUE(m_builder->ui.messages().empty()) << m_builder->ui.messages().front().text.toStdString();
        EXPECT_TRUE(isSet(state.BoardLoaded));
        QByteArray image;
        const HexExtent hex = LoadIntelHex(m_root.filePath(QStringLiteral("DEMO.hex")), image).valueOr({});
        ASSERT_TRUE(hex.hasData);
        const std::vector<std::uint8_t> flash = board.flash();
        ASSERT_GT(flash.size(), std::size_t(hex.highest));
        EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + hex.highest + 1, image.constBegin(),
                               [](std::uint8_t a, char b) { return a == std::uint8_t(b); }));
    }

    QTemporaryDir m_folder;
    QDir m_root;
    ScopedEnv m_bin{"PHONASET4_BIN", m_folder.filePath(QStringLiteral("bin")).toUtf8()};
    QString m_current;
    std::unique_ptr<TestBuilder> m_builder;
};

TEST_F(ExampleBuild, BuildCompressesTheExampleAndWritesItsSoundTable)
{
    BuilderState& state = m_builder->application.state();
    build();

    ASSERT_FALSE(m_builder->ui.messages().empty());
    EXPECT_TRUE(m_builder->ui.messages()[0].text.startsWith(
        QStringLiteral("Error: some check-marked sounds are not compressed")));
    for (const SoundEntry& sound : state.Project.SoundList())
        EXPECT_TRUE(sound.Type == SoundSentence || isSet(sound.CmpCurrent)) << sound.LabelName.toStdString();
    EXPECT_EQ(m_builder->buildDialogs.log.last(), QStringLiteral("Done!"))
        << m_builder->buildDialogs.log.join(u'|').toStdString();
    const QString source = readText(m_root.filePath(QStringLiteral("DEMO.MCA")));
    for (const char* text : {"SNDTBL_DEMO:", "KZ_HELLO:", "KZ_WELCOME:", "KZ_GOODBYE:", "sen_GREETING:"})
        EXPECT_TRUE(source.contains(QLatin1String(text))) << text;
    EXPECT_TRUE(readText(m_root.filePath(QStringLiteral("DEMO.MCO"))).startsWith(QStringLiteral("stand-in object")));
    EXPECT_TRUE(readText(m_root.filePath(QStringLiteral("DEMO.INC"))).contains(QStringLiteral("SND_GREETING")));
    EXPECT_TRUE(readText(m_root.filePath(QStringLiteral("DEMO.H"))).contains(QStringLiteral("GREETING")));
    EXPECT_EQ(state.Project.BuildOutOfDate(), kFlagFalse);
}

// Lip-sync data made by the utility for two sounds goes into their data in the sound table.
TEST_F(ExampleBuild, LipSyncDataOfTwoSoundsReachesTheSoundTable)
{
    BuilderState& state = m_builder->application.state();
    m_builder->view.selected = {1, 2};
    ASSERT_TRUE(m_builder->application.runCommand(QStringLiteral("SyncAuto")));
    ASSERT_TRUE(m_builder->ui.messages().empty()) << m_builder->ui.messages().front().text.toStdString();
    EXPECT_FALSE(state.Project.SoundList()[1].SyncName.isEmpty());
    EXPECT_FALSE(state.Project.SoundList()[2].SyncName.isEmpty());
    EXPECT_TRUE(state.Project.SoundList()[3].SyncName.isEmpty());

    build();
    const QString source = readText(m_root.filePath(QStringLiteral("DEMO.MCA")));
    // A sound's data runs from its label to the next sound's comment lines.
    const auto blockOf = [&source](const char* label) {
        const qsizetype start = source.indexOf(QLatin1String(label));
        const qsizetype end = source.indexOf(QStringLiteral("; source file"), start);
        return source.mid(start, end < 0 ? -1 : end - start);
    };
    EXPECT_TRUE(blockOf("KZ_HELLO:").contains(QStringLiteral("    .db1 215, ")));
    EXPECT_TRUE(blockOf("KZ_WELCOME:").contains(QStringLiteral("    .db1 215, ")));
    EXPECT_FALSE(blockOf("KZ_GOODBYE:").contains(QStringLiteral("    .db1 215, ")));
}

// Play takes every selected sound and sentence of the example in turn.
TEST_F(ExampleBuild, PlayTakesEverySoundAndTheSentence)
{
    const BuilderState& state = m_builder->application.state();
    m_builder->view.selected = {1, 2, 3, 4};
    ASSERT_TRUE(m_builder->application.runCommand(QStringLiteral("Play")));
    EXPECT_EQ(m_builder->player.played,
              (QStringList{state.Project.SoundList()[1].SrcName, state.Project.SoundList()[2].SrcName,
                           state.Project.SoundList()[3].SrcName, m_root.filePath(QStringLiteral("tmp_.wav"))}));
    EXPECT_TRUE(m_builder->ui.messages().empty());
}

// Without an encoder the compression asked for fails: the log names the program, and the build ends after
// its one question with the sounds still not compressed.
TEST_F(ExampleBuild, AMissingEncoderEndsTheBuildAfterOneQuestion)
{
    ASSERT_TRUE(m_root.remove(QStringLiteral("bin/kzenc.exe")));
    m_builder->ui.answerMessage(platform::MessageAnswer::Yes);
    build();

    const auto messages = m_builder->ui.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_TRUE(
        messages[1].text.startsWith(QStringLiteral("Error: these check-marked sounds are still not compressed:")))
        << messages[1].text.toStdString();
    const QString missing = QStringLiteral("Error: unable to run ") + m_root.filePath(QStringLiteral("bin/kzenc.exe"))
                            + QStringLiteral(": not found");
    const QStringList& errors = m_builder->compressDialogs.window.errorLines;
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors.first(), missing);
    EXPECT_TRUE(errors.last().endsWith(QStringLiteral(" failed."))) << errors.last().toStdString();
    EXPECT_FALSE(m_builder->buildDialogs.log.contains(QStringLiteral("Done!")));
    EXPECT_FALSE(QFile::exists(m_root.filePath(QStringLiteral("DEMO.MCA"))));
}

// A locale whose dates Windows-1252 cannot hold only changes how the comments give the date.
TEST_F(ExampleBuild, ABuildUnderAKoreanLocaleSucceeds)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    build();
    QLocale::setDefault(before);

    EXPECT_EQ(m_builder->buildDialogs.log.last(), QStringLiteral("Done!"))
        << m_builder->buildDialogs.log.join(u'|').toStdString();
    const QString source = readText(m_root.filePath(QStringLiteral("DEMO.MCA")));
    const qsizetype created = source.indexOf(QStringLiteral("; Created:   "));
    ASSERT_GE(created, 0);
    EXPECT_TRUE(QDate::fromString(source.mid(created + 13, 10), Qt::ISODate).isValid())
        << source.mid(created, 40).toStdString();
    EXPECT_EQ(m_builder->application.state().Project.BuildOutOfDate(), kFlagFalse);
}

// The builder's whole road: the built example goes to the board, whose flash then holds the linked image.
TEST_F(ExampleBuild, TheBuiltExampleIsDownloadedToTheBoard) { expectBuiltExampleDownloaded(); }

// Started as `PHONASET4_BIN=bin phonaset4` from the folder that holds the bin folder: the commands change the
// current folder before they run the outside programs, and each still finds its programs there.
class ExampleBuildWithRelativeBin : public ExampleBuild {
protected:
    void SetUp() override
    {
        m_started = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
        qputenv(kBinFolderVariable, "bin");
        ExampleBuild::SetUp();
    }
    void TearDown() override
    {
        ExampleBuild::TearDown();
        QDir::setCurrent(m_started);
    }

    QString m_started;
};

TEST_F(ExampleBuildWithRelativeBin, EveryCommandFindsItsProgramsAfterTheFolderChanged)
{
    EXPECT_EQ(qEnvironmentVariable(kBinFolderVariable), m_root.filePath(QStringLiteral("bin")));
    m_builder->view.selected = {1};
    ASSERT_TRUE(m_builder->application.runCommand(QStringLiteral("SyncAuto")));
    EXPECT_TRUE(m_builder->ui.messages().empty()) << m_builder->ui.messages().front().text.toStdString();
    EXPECT_FALSE(m_builder->application.state().Project.SoundList()[1].SyncName.isEmpty());
    EXPECT_EQ(QDir::currentPath(), m_root.filePath(QStringLiteral("bin")));
    expectBuiltExampleDownloaded();
}

}  // namespace
