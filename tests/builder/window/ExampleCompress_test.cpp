/*
 * Runs the Compress command on a copied example project and checks what it leaves behind: the
 * files on disk, the state of each sound and the log lines. The fixture opens the project in a
 * test builder, a test then points the bin folder variable at a folder, selects rows and runs the
 * command by name. One test covers a full run and then a run with one encoder gone, the other a
 * bin folder that does not exist. The variable has to be set before the command runs.
 */
#include "builder/document/ProjectCommands.h"
#include "builder/document/SoundListRows.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/EncodingFixture.h"
#include "support/BuilderTestPlaces.h"
#include "support/TestBuilder.h"

#include <gtest/gtest.h>

namespace {

// The example project compressed through the builder's own Compress command, with the stand-ins in the
// bin folder that PHONASET4_BIN names.
class ExampleCompressTest : public EncodingFixture {
protected:
    void SetUp() override
    {
        EncodingFixture::SetUp();
        // QFile::copy makes no folders, so the waves folder has to exist before the loop below
        // fills it.
        QDir().mkpath(path(QStringLiteral("waves")));
        const QString examples = QStringLiteral(PHON_SOURCE_DIR "/examples");
        // The command writes Demo_cmp and Demo_sim into the project's folder, so the tests work on
        // a copy and leave the source tree as it was. A failed assertion here ends the set-up, and
        // the test body is then skipped.
        ASSERT_TRUE(QFile::copy(examples + QStringLiteral("/Demo.vtp"), path(QStringLiteral("Demo.vtp"))));
        for (const QString& wave : QDir(examples + QStringLiteral("/waves")).entryList(QDir::Files))
            ASSERT_TRUE(
                QFile::copy(examples + QStringLiteral("/waves/") + wave, path(QStringLiteral("waves/") + wave)));
        m_places = builderPlacesIn(m_settingsFolder);
        m_builder = std::make_unique<TestBuilder>(m_places);
        QString project = path(QStringLiteral("Demo.vtp"));
        ASSERT_TRUE(OpenProject(app(), m_builder->ui, m_builder->view, m_builder->housekeepingDialogs, project));
        // The row count includes index 0, while the tests use sounds from 1 up: an upper bound of
        // 4 gives 5 rows.
        m_builder->view.rows = app().Project.SoundList().upperBound() + 1;
    }

    // Returns a reference, so a check made after a command reads the state the command left.
    BuilderState& app() { return m_builder->application.state(); }

    // Members are destroyed in reverse order, so the builder goes before this folder is deleted.
    QTemporaryDir m_settingsFolder;
    SettingsPlaces m_places;
    std::unique_ptr<TestBuilder> m_builder;
    // Constructed before SetUp runs, so the qputenv in each test comes later and decides the value
    // the command sees.
    ScopedEnv m_bin{kBinFolderVariable, QByteArray()};
};

// Four rows are selected but three files are encoded: row 4 is the sentence, which gets no encoded
// file and is not counted as a failure.
TEST_F(ExampleCompressTest, CompressWritesTheEncodedAndSimulationFilesOfTheSelectedSounds)
{
    qputenv(kBinFolderVariable, bin.toLocal8Bit());
    m_builder->view.selected = {1, 2, 3, 4};
    ASSERT_TRUE(m_builder->application.runCommand(QStringLiteral("Compress")));

    EXPECT_EQ(files(QStringLiteral("Demo_cmp")), QStringList({"1_1.mca", "2_1.mca", "3_1.mca"}));
    // The list is in name order, so GOODBYE, sound 3, comes before HELLO, sound 1.
    EXPECT_EQ(files(QStringLiteral("Demo_sim")),
              QStringList({"'GOODBYE'_3_1.wav", "'HELLO'_1_1.wav", "'WELCOME'_2_1.wav"}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(isSet(app().Project.SoundList()[i].CmpCurrent));
        EXPECT_EQ(SizeColumnText(app(), i, SizeView::Size), QString::number(app().Project.SoundList()[i].CmpSize) + " bytes");
        // Without this check a size of zero would pass the line above as "0 bytes".
        EXPECT_GT(app().Project.SoundList()[i].CmpSize, 0);
    }
    EXPECT_EQ(m_builder->compressDialogs.window.lines().last(), QStringLiteral("3 file(s) encoded."));
    EXPECT_FALSE(isSet(app().CommandBusy));

    // A missing encoder leaves its sound not current and the others as they were; the log names it.
    ASSERT_TRUE(QFile::remove(bin + QStringLiteral("/kzenc.exe")));
    // Sound 2 is already current here, yet selecting it is enough to have it compressed again.
    m_builder->view.selected = {2};
    ASSERT_TRUE(m_builder->application.runCommand(QStringLiteral("Compress")));
    EXPECT_FALSE(isSet(app().Project.SoundList()[2].CmpCurrent));
    // The failed attempt still moves the version on, from the 1 in the file names above to 2.
    EXPECT_EQ(app().Project.SoundList()[2].Version, 2);
    EXPECT_TRUE(isSet(app().Project.SoundList()[1].CmpCurrent));
    const QString missing = "Error: unable to run " + bin + "/kzenc.exe: not found";
    // The whole log is compared, so it must start afresh with each run. The raw file and the
    // resampling come before the encoder is needed, and the clean-up still follows the failure.
    EXPECT_EQ(m_builder->compressDialogs.window.lines(),
              QStringList({"Compressing file " + app().Project.SoundList()[2].SrcName + "...", "   ...making temporary raw file",
                           "   ...resampling ", "   ...compressing ", missing, "Cleaning up old files...",
                           "0 file(s) encoded, 1 failed."}));
    EXPECT_EQ(m_builder->compressDialogs.window.errorLines, QStringList({missing, "0 file(s) encoded, 1 failed."}));
}

TEST_F(ExampleCompressTest, ABinFolderThatIsNotThereIsToldOnceWithWhereItWasLookedFor)
{
    // This folder is only named and never created.
    const QString missing = path(QStringLiteral("programs"));
    qputenv(kBinFolderVariable, missing.toLocal8Bit());
    m_builder->view.selected = {1, 2, 3, 4};
    ASSERT_TRUE(m_builder->application.runCommand(QStringLiteral("Compress")));

    const QStringList lines = m_builder->compressDialogs.window.lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "Error: the folder of the encoder programs is missing: " + missing
                                 + ". Put the programs in \"bin\" beside the program, or name their folder in the "
                                   "environment variable PHONASET4_BIN.");
    EXPECT_EQ(lines.last(), QStringLiteral("0 file(s) encoded, 3 failed."));
    // Two error lines for three failed sounds: the folder message once and the closing count. A
    // message for each sound would make four.
    EXPECT_EQ(m_builder->compressDialogs.window.errorLines.size(), 2);
    for (int i = 1; i <= app().Project.SoundList().upperBound(); ++i)
        EXPECT_FALSE(isSet(app().Project.SoundList()[i].CmpCurrent));
}

}  // namespace
