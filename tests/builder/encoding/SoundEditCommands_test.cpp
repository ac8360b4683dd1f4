/*
 * Checks the commands that show the properties of the selected sounds and edit their labels, with
 * scripted dialogs and message boxes in place of a user. A test adds sounds, sets the view's
 * selection, queues the answers and runs a command through context(). The answers have to be
 * queued first, since a command runs to its end within that one call. Results are read from the
 * project's sounds, the files on disk and the requests the dialogs recorded.
 */
#include "SoundCommandFixture.h"
#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/SoundEditCommands.h"
#include "builder/encoding/EncodingForms.h"
#include "support/RecordingView.h"
#include "support/ScriptedEncodingDialogs.h"
#include "support/ScriptedSoundDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageIcon;
using platform::ScriptedUserInterface;

namespace {

// The folder is made first because QFile::open creates a file but no missing folders. One byte is
// enough, as the tests ask just whether the file exists.
bool touchSound(const QString& path)
{
    QDir().mkpath(SplitPath(path, QStringLiteral("100")));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

class SoundEditCommandsTest : public SoundCommandFixture {
protected:
    // A current sound with a simulation and a lip-sync file under its present names.
    void giveFiles(int index)
    {
        // The edit object is kept in a local so that it lives as long as the reference taken from
        // it.
        const SoundEdit soundEdit = m_state.Project.noteSound(index);
        SoundEntry& sound = *soundEdit;
        sound.CmpCurrent = kFlagTrue;
        sound.SimName = ProjectFolders::SimFileName(m_state, index);
        sound.SyncName = ProjectFolders::SyncFileName(m_state, index);
        EXPECT_TRUE(touchSound(sound.SimName));
        EXPECT_TRUE(touchSound(sound.SyncName));
    }


};

TEST_F(SoundEditCommandsTest, PropertiesWalkTheSelectedSoundsWithASourceFile)
{
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));
    const int sentence = addSound(QStringLiteral("S"), SoundSentence);
    const int wave = addSound(QStringLiteral("W"));
    const int midi = addSound(QStringLiteral("M"), SoundMidi);
    const int other = addSound(QStringLiteral("X"));
    m_state.Project.noteSound(wave)->SrcName = QStringLiteral("/w/a.wav");
    m_state.Project.noteSound(wave)->SrcSize = 1200;
    m_state.Project.noteSound(wave)->SrcSampleRate = 22050;
    m_state.Project.noteSound(wave)->SrcDateTime = time;
    m_state.Project.noteSound(midi)->SrcSize = 300;
    m_view.selected = {sentence, wave, midi};

    ShowSoundProperties(context());
    // Three sounds are selected but the sentence is passed over, which leaves entry 0 for the wave
    // and entry 1 for the MIDI sound.
    ASSERT_EQ(m_dialogs.properties.size(), 2u);
    EXPECT_EQ(m_dialogs.properties[0].path, QStringLiteral("/w/a.wav"));
    EXPECT_EQ(m_dialogs.properties[0].size, QStringLiteral("1200 samples"));
    EXPECT_EQ(m_dialogs.properties[0].sampleRate, QStringLiteral("22050"));
    // The expected text goes through QLocale as well, so the test does not depend on the machine's
    // date format.
    EXPECT_EQ(m_dialogs.properties[0].dateTime, QLocale().toString(time, QLocale::ShortFormat));
    EXPECT_EQ(m_dialogs.properties[1].size, QStringLiteral("300 bytes"));
    EXPECT_EQ(m_dialogs.properties[1].sampleRate, QStringLiteral("N/A"));

    // Cancel on the first closes the form.
    m_dialogs.properties.clear();
    m_dialogs.answerProperties(false);
    m_view.selected = {wave, other};
    ShowSoundProperties(context());
    // Two sounds were selected, so 1 instead of 2 shows that the second was not reached.
    EXPECT_EQ(m_dialogs.properties.size(), 1u);

    // Only a sentence selected: no form at all.
    m_view.selected = {sentence};
    ShowSoundProperties(context());
    // This counts forms, not sounds: the first call showed two sounds in one form, the second call
    // opened another, and this one adds none.
    EXPECT_EQ(m_dialogs.propertiesShown, 2);
}

TEST_F(SoundEditCommandsTest, ANewLabelRenumbersTheSoundsLeftAndRenamesTheirFiles)
{
    for (int i = 0; i < 3; ++i)
        giveFiles(addSound(QStringLiteral("HELLO")));
    // Sound 3 drops from HELLO (3) to HELLO (2), the name that sound 2 gives up. The files of
    // sound 2 must therefore be out of the way before those of sound 3 can take their names.
    m_view.selected = {2};
    m_dialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("WORLD"));
    EditLabels(context());

    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(labels(), (QStringList{"'HELLO (1)'", "'WORLD'", "'HELLO (2)'"}));
    const LabelPromptInput& asked = m_dialogs.labelRequests.at(0);
    EXPECT_EQ(asked.prompt, QStringLiteral("Edit label for sound 'HELLO (2)'"));
    EXPECT_EQ(asked.text, QStringLiteral("HELLO"));
    EXPECT_EQ(asked.cancelCaption, QStringLiteral("&Cancel"));
    EXPECT_FALSE(asked.showOkForAll);
    // The names are worked out again from the new labels and also looked up on disk, so changing
    // the record without renaming the file, or the reverse, fails here.
    for (int i = 1; i <= 3; ++i) {
        const SoundEntry& sound = m_state.Project.SoundList()[i];
        EXPECT_EQ(sound.SimName, ProjectFolders::SimFileName(m_state, i));
        EXPECT_EQ(sound.SyncName, ProjectFolders::SyncFileName(m_state, i));
        EXPECT_TRUE(QFile::exists(sound.SimName));
        EXPECT_TRUE(QFile::exists(sound.SyncName));
    }
    EXPECT_TRUE(isSet(m_state.Project.ProjectModified()));
    EXPECT_TRUE(isSet(m_state.Project.BuildOutOfDate()));
}

TEST_F(SoundEditCommandsTest, CancelStopsTheWalkAndKeepsTheEarlierAnswers)
{
    addSound(QStringLiteral("A"));
    addSound(QStringLiteral("S"), SoundSentence);
    addSound(QStringLiteral("C"));
    m_view.selected = {1, 2, 3};
    m_dialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("A2"));
    // A2 from the first answer stays, and Cancel at the sentence ends the walk before C is asked;
    // a third prompt would raise the request count to 3.
    m_dialogs.answerLabel(LabelAnswer::Cancel);
    EditLabels(context());
    EXPECT_EQ(labels(), (QStringList{"'A2'", "'S'", "'C'"}));
    ASSERT_EQ(m_dialogs.labelRequests.size(), 2u);
    EXPECT_EQ(m_dialogs.labelRequests[1].prompt, QStringLiteral("Edit label for sentence"));
    EXPECT_EQ(m_dialogs.unanswered, 0);
}

TEST_F(SoundEditCommandsTest, AnUnchangedLabelChangesNothing)
{
    addSound(QStringLiteral("SAME"));
    m_view.selected = {1};
    // The label does exist already, but on the sound itself, so accepting it must not bring up the
    // duplicate-label warning.
    m_dialogs.answerLabel(LabelAnswer::Ok);
    EditLabels(context());
    EXPECT_EQ(labels(), QStringList{"'SAME'"});
    EXPECT_FALSE(isSet(m_state.Project.ProjectModified()));
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(SoundEditCommandsTest, IllegalOrRefusedLabelsAskAgain)
{
    addSound(QStringLiteral("A"));
    addSound(QStringLiteral("B"));
    m_view.selected = {2};
    // Labels and message answers wait in separate queues, so order matters within each. The run
    // is: "bad label", illegal, ask again; "A", already on sound 1, warning cancelled, ask again;
    // "D", accepted.
    m_dialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("bad label"));
    m_dialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("A"));
    m_ui.answerMessage(MessageAnswer::Ok);      // "Illegal Label"
    m_ui.answerMessage(MessageAnswer::Cancel);  // the duplicate-label warning
    m_dialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("D"));
    EditLabels(context());

    EXPECT_EQ(labels(), (QStringList{"'A'", "'D'"}));
    ASSERT_EQ(m_dialogs.labelRequests.size(), 3u);
    // Asking again starts from the text just refused, not from the old label B.
    EXPECT_EQ(m_dialogs.labelRequests[1].text, QStringLiteral("bad label"));
    EXPECT_EQ(m_dialogs.labelRequests[2].text, QStringLiteral("A"));
    const auto messages = m_ui.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Illegal Label"));
    EXPECT_EQ(messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(messages[1].text, QStringLiteral("Warning: label(s) already exist with the same name, proceed?"));
}

TEST_F(SoundEditCommandsTest, ALabelNeverEndsWithTwoCheckedSounds)
{
    struct Row {
        const char* name;
        bool targetChecked;
        QList<bool> checkedAfter;
    };
    // The moved sound is checked in both rows. It loses its mark if TARGET already has a checked
    // sound and keeps it otherwise.
    const Row rows[] = {
        {"the label's checked sound stays", true, {true, false}},
        {"no checked sound in the label", false, {false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_state.Project.setSoundList({});
        addSound(QStringLiteral("TARGET"));
        addSound(QStringLiteral("MOVED"));
        m_state.Project.noteSound(1)->Checked = toFlag(row.targetChecked);
        m_state.Project.noteSound(2)->Checked = kFlagTrue;
        m_view.selected = {2};
        m_dialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("TARGET"));
        m_ui.answerMessage(MessageAnswer::Ok);
        EditLabels(context());
        EXPECT_EQ(labels(), (QStringList{"'TARGET (1)'", "'TARGET (2)'"}));
        EXPECT_EQ((QList<bool>{isSet(m_state.Project.SoundList()[1].Checked), isSet(m_state.Project.SoundList()[2].Checked)}),
                  row.checkedAfter);
    }
}

}  // namespace
