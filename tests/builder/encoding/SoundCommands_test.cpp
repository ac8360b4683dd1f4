/*
 * Tests the commands that add, label and remove sounds by playing the user's part. A test queues
 * its answers first, since a command asks for them while it runs, then calls the command and
 * compares the sound list, the project's flags, the view and the recorded prompts with what it
 * expects. Sounds are counted from 1, and list rows match them, with one blank row behind the last
 * sound. Tests that loop over a table share one project between rows, so they either reset list,
 * flags and dialogs themselves or check that nothing changed.
 */
#include "SoundCommandFixture.h"
#include "builder/document/Helpers.h"
#include "builder/document/MidiFiles.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/SoundCommands.h"
#include "builder/encoding/EncodingForms.h"
#include "platform/LineEnd.h"
#include "support/RecordingView.h"
#include "support/ScriptedEncodingDialogs.h"
#include "support/ScriptedSoundDialogs.h"
#include "support/ScriptedUserInterface.h"
#include "support/WaveFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::ScriptedUserInterface;

namespace {

const QString kNoProject = QStringLiteral("You Must Open or Create a New Project First");
const QString kDuplicate = QStringLiteral("Warning: label(s) already exist with the same name, proceed?");

// The test library makes a new object for each test, so Handles start at 1 and the folder is empty
// at the start of each.
class SoundCommandsTest : public SoundCommandFixture {
protected:
    // A wave in its own sub-folder, so several files may share one name.
    QString wave(const QString& relative, quint32 rate = 22050)
    {
        // The sub-folder has to exist before the wave can be written into it. The 6 passed to
        // writeWave is the size that the tests expect in SrcSize.
        const QString path = m_folder.filePath(relative);
        QDir().mkpath(SplitPath(path, QStringLiteral("100")));
        EXPECT_TRUE(writeWave(path, rate, 6));
        return path;
    }

    // Adds files as one pick in the open dialog.
    void add(const QStringList& files, Flag voiceOver = kFlagFalse)
    {
        // The answer must be waiting before the command runs, because the command opens the dialog
        // itself.
        m_ui.answerOpenFiles(files);
        AddWaveFiles(context(), voiceOver);
    }

    QList<bool> checks() const
    {
        QList<bool> marks;
        for (const SoundEntry& sound : m_state.Project.SoundList())
            marks << isSet(sound.Checked);
        return marks;
    }

    // Adds one HELLO.wav per answer, from its own folder.
    void addHellos(int count)
    {
        // The count starts at 0 in each call, so calling this again writes h0/HELLO.wav anew and
        // adds the same path a second time. The label answer carries no text, which accepts the
        // label proposed from the file name.
        for (int i = 0; i < count; ++i) {
            m_encoding.answerCompression(EncodingAnswer::Ok);
            m_dialogs.answerLabel(LabelAnswer::Ok);
            add({wave(QStringLiteral("h%1/HELLO.wav").arg(i))});
        }
    }

    void selectRows(std::initializer_list<int> rows)
    {
        // One row more than there are sounds: three sounds give four rows, the fourth of them
        // blank.
        m_view.rows = m_state.Project.SoundList().upperBound() + 1;
        m_view.selected = QSet<int>(rows);
    }

};

TEST_F(SoundCommandsTest, EqualLabelsAreNumberedAndOnlyTheFirstIsChecked)
{
    addHellos(1);
    EXPECT_EQ(labels(), QStringList{"'HELLO'"});
    addHellos(1);
    // The second HELLO changes how the first is shown too: a number appears once a label has an
    // equal.
    EXPECT_EQ(labels(), (QStringList{"'HELLO (1)'", "'HELLO (2)'"}));
    addHellos(1);
    EXPECT_EQ(labels(), (QStringList{"'HELLO (1)'", "'HELLO (2)'", "'HELLO (3)'"}));
    // The later equals come in unchecked, while the first keeps its check.
    EXPECT_EQ(checks(), (QList<bool>{true, false, false}));
    // Adding a wave never asks about a label that already exists.
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(SoundCommandsTest, RemovalRenumbersTheLabelsLeft)
{
    struct Row {
        const char* name;
        std::initializer_list<int> removed;
        QStringList left;
    };
    // Numbers are given anew after a removal: without the second of three, the old third is shown
    // as (2). A label left without an equal loses its number.
    const Row rows[] = {
        {"first of three", {1}, {"'HELLO (1)'", "'HELLO (2)'"}},
        {"middle of three", {2}, {"'HELLO (1)'", "'HELLO (2)'"}},
        {"two of three", {1, 3}, {"'HELLO'"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Empties the list left by the row before; otherwise its sounds would count as equals of
        // the new ones.
        m_state.Project.setSoundList({});
        addHellos(3);
        // Goes from the highest index down, since each removal moves the later sounds up. For {1,
        // 3}, taking 1 first would leave only two sounds, and index 3 would no longer exist.
        for (auto index = std::rbegin(row.removed); index != std::rend(row.removed); ++index)
            DeleteSound(m_state, *index);
        EXPECT_EQ(labels(), row.left);
    }
}

TEST_F(SoundCommandsTest, SetLabelLaterGivesNumberedEmptyLabels)
{
    m_encoding.answerCompression(EncodingAnswer::Ok);
    m_encoding.answerCompression(EncodingAnswer::Ok);
    // For a wave, Cancel in the label prompt means setting the label later: the sound is still
    // added, and the typed text is dropped.
    m_dialogs.answerLabel(LabelAnswer::Cancel, QStringLiteral("typed but cancelled"));
    m_dialogs.answerLabel(LabelAnswer::Cancel);
    add({wave(QStringLiteral("a.wav")), wave(QStringLiteral("b.wav"))});

    // Empty labels count as equals of each other, so they are numbered like others.
    EXPECT_EQ(labels(), (QStringList{"' (1)'", "' (2)'"}));
    EXPECT_TRUE(isSet(m_state.Project.ProjectModified()));
}

TEST_F(SoundCommandsTest, AWaveBecomesASpeechSoundWithTheDialogsSettings)
{
    // Marks Handle 6 as taken, so the new sound gets 7. That keeps its Handle apart from its list
    // index, which is 1.
    m_state.Project.noteHandleTaken(7 - 1);
    const QString path = wave(QStringLiteral("my voice-1.wav"));
    CompressionSettings chosen;
    // An index into the list of methods: 14 must arrive in the sound as "8-BIT", just as 0 arrives
    // as "KZL" in the batch test below.
    chosen.methodIndex = 14;
    chosen.dynRange = 2;
    chosen.preemphasis = 1;
    chosen.deemphasis = 2;
    chosen.silence = false;
    m_encoding.answerCompression(EncodingAnswer::Ok, chosen);
    m_dialogs.answerLabel(LabelAnswer::Ok);
    add({path});

    ASSERT_EQ(m_state.Project.SoundList().upperBound(), 1);
    const SoundEntry& sound = m_state.Project.SoundList()[1];
    EXPECT_EQ(sound.Handle, 7);
    EXPECT_EQ(m_state.Project.NextHandle(), 8);
    EXPECT_EQ(sound.Type, SoundSpeech);
    EXPECT_EQ(sound.SrcName, path);
    EXPECT_EQ(sound.SrcDateTime, SourceFileTime(path));
    EXPECT_EQ(sound.SrcSampleRate, 22050);
    EXPECT_EQ(sound.SrcSize, 6);
    EXPECT_EQ(sound.Volume, 100);
    EXPECT_EQ(sound.CmpType, QStringLiteral("8-BIT"));
    EXPECT_EQ(sound.CmpRate, 9300);
    EXPECT_EQ(sound.DynRangeCmp, 2);
    EXPECT_EQ(sound.Preemphasis, 1);
    EXPECT_EQ(sound.Deemphasis, 2);
    EXPECT_FALSE(isSet(sound.SilThresholding));
    EXPECT_TRUE(isSet(sound.LTPEnable));
    EXPECT_TRUE(isSet(sound.Checked));
    EXPECT_FALSE(isSet(sound.CmpCurrent));
    // The proposed label is the file name without its extension, with the blank and the hyphen,
    // which labels may not hold, turned into underscores.
    EXPECT_EQ(sound.LabelName, QStringLiteral("my_voice_1"));
    // The folder of the added file is kept, and the next open dialog starts there.
    EXPECT_EQ(m_state.Settings.LastWavPath, m_folder.path());

    // The prompts as the user sees them.
    ASSERT_EQ(m_encoding.compressionRequests.size(), 1u);
    EXPECT_EQ(m_encoding.compressionRequests[0].caption, QStringLiteral("Compression Info - my voice-1.wav"));
    // With a single file there is nothing for an answer to carry over to, so neither prompt offers
    // OK for all. A batch of three, below, does.
    EXPECT_FALSE(m_encoding.compressionRequests[0].showOkForAll);
    ASSERT_EQ(m_dialogs.labelRequests.size(), 1u);
    const LabelPromptInput& prompt = m_dialogs.labelRequests[0];
    EXPECT_EQ(prompt.prompt, QStringLiteral("Enter label for audio file my voice-1.wav"));
    EXPECT_EQ(prompt.text, QStringLiteral("my_voice_1"));
    EXPECT_EQ(prompt.cancelCaption, QStringLiteral("Set Label &Later"));
    EXPECT_FALSE(prompt.showOkForAll);
    EXPECT_EQ(prompt.help, QStringLiteral("Labels are used to identify sounds in Phonaset 4. Labels can\r\ninclude "
                                          "uppercase and lowercase letters, digits, and the underscore character."
                                          "\r\n\r\nIn your application, the prefix \"SND_\" will be added to every "
                                          "label."));
}

TEST_F(SoundCommandsTest, TheOpenDialogOffersWavesInAnyLetterCase)
{
    m_state.Settings.LastWavPath = QStringLiteral("/waves");
    // An empty pick stands for a dialog closed without a choice. The dialog must then be the only
    // call made, and nothing is added.
    add({});
    const auto calls = m_ui.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, ScriptedUserInterface::Kind::OpenFiles);
    EXPECT_EQ(calls[0].title, QStringLiteral("Load .wav file (single or multiple files)"));
    EXPECT_EQ(calls[0].text, QStringLiteral("/waves"));
    EXPECT_TRUE(calls[0].fields.value(QStringLiteral("multiple")).toBool());
    EXPECT_TRUE(m_state.Project.SoundList().isEmpty());

    // Empty files are enough, as only their names are matched.
    for (const char* name : {"a.wav", "b.WAV", "c.Wav", "d.txt", "e.wave"})
        QFile(m_folder.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    const QString filter = calls[0].fields.value(QStringLiteral("filter")).toString();
    // Takes the pattern from between the parentheses of the dialog's filter text.
    const QString pattern = QRegularExpression(QStringLiteral("\\((.*)\\)")).match(filter).captured(1);
    ASSERT_FALSE(pattern.isEmpty()) << filter.toStdString();
    // The name e.wave checks that the pattern has to match up to the end of the name, not merely
    // contain .wav.
    EXPECT_EQ(QDir(m_folder.path()).entryList({pattern}, QDir::Files), (QStringList{"a.wav", "b.WAV", "c.Wav"}));
}

TEST_F(SoundCommandsTest, BeforeAnyWaveWasAddedTheOpenDialogStartsInTheProjectsFolder)
{
    // With no folder remembered, the wave dialog and the MIDI dialog must both fall back to the
    // folder of the project file.
    m_state.Settings.LastWavPath.clear();
    add({});
    m_ui.answerOpenFiles({});
    AddMidiFiles(context());
    const auto calls = m_ui.calls();
    ASSERT_EQ(calls.size(), 2u);
    // Cleaning the path drops a closing slash, so the comparison holds with or without one.
    for (const auto& call : calls)
        EXPECT_EQ(QDir::cleanPath(call.text), m_folder.path()) << call.title.toStdString();
}

TEST_F(SoundCommandsTest, ForAllAnswersCarryThroughTheBatch)
{
    const QStringList files = {wave(QStringLiteral("one.wav")), wave(QStringLiteral("two.wav")),
                               wave(QStringLiteral("three.wav"))};
    CompressionSettings chosen;
    chosen.methodIndex = 0;
    // One answer for three files: the second and third take the chosen method without a prompt.
    m_encoding.answerCompression(EncodingAnswer::OkForAll, chosen);
    m_dialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("FIRST"));
    // OK for all ends the prompts but does not repeat the typed text. The second sound becomes
    // SECOND, and the third gets the label from its own file name, three.
    m_dialogs.answerLabel(LabelAnswer::OkForAll, QStringLiteral("SECOND"));
    add(files);

    EXPECT_EQ(labels(), (QStringList{"'FIRST'", "'SECOND'", "'three'"}));
    for (const SoundEntry& sound : m_state.Project.SoundList())
        EXPECT_EQ(sound.CmpType, QStringLiteral("KZL"));
    ASSERT_EQ(m_encoding.compressionRequests.size(), 1u);
    EXPECT_TRUE(m_encoding.compressionRequests[0].showOkForAll);
    EXPECT_EQ(m_dialogs.labelRequests.size(), 2u);
    EXPECT_TRUE(m_dialogs.labelRequests[0].showOkForAll);
    EXPECT_EQ(m_state.Settings.LastWavPath, m_folder.path());
}

TEST_F(SoundCommandsTest, ABatchStopsAtTheFirstRefusedOrCancelledFile)
{
    const QString good = wave(QStringLiteral("good.wav"));
    const QString stereo = m_folder.filePath(QStringLiteral("stereo.wav"));
    // Two channels, which the wave check refuses.
    ASSERT_TRUE(writeWave(stereo, 22050, 4, 2));
    const QString missing = m_folder.filePath(QStringLiteral("missing.wav"));

    struct Row {
        const char* name;
        QStringList files;
        int compressionAnswers;  // Ok for each, then Cancel
        QStringList added;
        int messages;
        int handlesUsed;  // also by a file refused after the wave check
    };
    // A Handle is taken after the wave check but before the compression dialog. So in "compression
    // cancelled" the first file uses one and is added, and the second uses another and is dropped:
    // two used, one added. The stereo and the missing file use none. Files added before the stop
    // stay in the list.
    const Row rows[] = {
        {"refused by the wave check", {good, good, stereo, good}, 2, {"'good (1)'", "'good (2)'"}, 1, 2},
        {"missing file, silently", {good, missing, good}, 1, {"'good'"}, 0, 1},
        {"compression cancelled", {good, good, good}, 1, {"'good'"}, 0, 2},
        {"first file cancelled", {good, good}, 0, {}, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_state.Project.setSoundList({});
        // Clears both flags, so that at the end of the row they tell whether this row's add
        // changed the project.
        m_state.Project.markSaved();
        m_state.Project.markBuilt();
        m_ui.clear();
        m_dialogs.labelRequests.clear();
        for (int i = 0; i < row.compressionAnswers; ++i) {
            m_encoding.answerCompression(EncodingAnswer::Ok);
            m_dialogs.answerLabel(LabelAnswer::Ok);
        }
        // Queued for each row, but reached only where the batch gets as far as another compression
        // dialog. The rows with the stereo and the missing file stop before it.
        m_encoding.answerCompression(EncodingAnswer::Cancel);
        // The counter is not set back between rows, so only the difference can be compared.
        const int handle = m_state.Project.NextHandle();
        add(row.files);
        EXPECT_EQ(m_state.Project.NextHandle() - handle, row.handlesUsed);
        EXPECT_EQ(labels(), row.added);
        EXPECT_EQ(int(m_ui.messages().size()), row.messages);
        // The label is asked only once the compression dialog was accepted, so a cancelled file
        // has no label prompt.
        EXPECT_EQ(int(m_dialogs.labelRequests.size()), row.compressionAnswers);
        // Nothing accepted leaves the project as it was.
        EXPECT_EQ(isSet(m_state.Project.ProjectModified()), !row.added.isEmpty());
        EXPECT_EQ(isSet(m_state.Project.BuildOutOfDate()), !row.added.isEmpty());
        // Throws away answers the row did not use; a leftover Cancel would otherwise be the first
        // answer of the next row.
        m_encoding = ScriptedEncodingDialogs();
        m_dialogs = ScriptedSoundDialogs();
    }
}

TEST_F(SoundCommandsTest, AnIllegalLabelIsAskedAgainAsTyped)
{
    m_encoding.answerCompression(EncodingAnswer::Ok);
    // The blank and the exclamation mark are both outside the letters, digits and underscore that
    // a label may hold.
    m_dialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("bad label!"));
    m_dialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("good_label"));
    add({wave(QStringLiteral("x.wav"))});

    const auto messages = m_ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, kProgramTitle);
    EXPECT_EQ(messages[0].text, QStringLiteral("Illegal Label"));
    EXPECT_EQ(messages[0].icon, MessageIcon::Critical);
    ASSERT_EQ(m_dialogs.labelRequests.size(), 2u);
    // The second prompt starts with the refused text, not with the proposal from the file name, so
    // the user can correct it.
    EXPECT_EQ(m_dialogs.labelRequests[1].text, QStringLiteral("bad label!"));
    EXPECT_EQ(labels(), QStringList{"'good_label'"});
}

TEST_F(SoundCommandsTest, AVoiceOverTakesItsMethodFromTheVoiceOverDialog)
{
    const QString path = wave(QStringLiteral("vo/Theme.wav"), 11025);
    // The pair of choices becomes one method name: true selects 4 bits and the attack loop adds
    // LA, giving "4-BIT LA".
    m_encoding.answerVoiceOver(EncodingAnswer::Ok, VoiceOverSettings{true, VoiceOverLoop::AttackLoop});
    m_dialogs.answerLabel(LabelAnswer::Ok);
    add({path}, kFlagTrue);

    ASSERT_EQ(m_state.Project.SoundList().upperBound(), 1);
    const SoundEntry& sound = m_state.Project.SoundList()[1];
    EXPECT_EQ(sound.Type, SoundVoiceOver);
    EXPECT_EQ(sound.CmpType, QStringLiteral("4-BIT LA"));
    // Unlike speech, a voice-over stores no compression rate of its own; the source's rate is kept
    // in SrcSampleRate.
    EXPECT_EQ(sound.CmpRate, 0);
    EXPECT_EQ(sound.SrcSampleRate, 11025);
    EXPECT_FALSE(isSet(sound.LTPEnable) || isSet(sound.SilThresholding));
    ASSERT_EQ(m_encoding.voiceOverRequests.size(), 1u);
    EXPECT_EQ(m_encoding.voiceOverRequests[0].caption, QStringLiteral("Voice-Over Encoding - Theme.wav"));
    // Each add starts the dialog at 8 bits, not looped.
    EXPECT_EQ(m_encoding.voiceOverRequests[0].values, (VoiceOverSettings{false, VoiceOverLoop::NotLooped}));
    // A voice-over asks its own dialog in place of the compression dialog, not in addition to it.
    EXPECT_TRUE(m_encoding.compressionRequests.empty());
}

TEST_F(SoundCommandsTest, AddsSelectOnlyTheNewRowsOfAListThatHadSounds)
{
    // A selection set beforehand shows whether the add touches it.
    m_view.selected = {1};
    m_encoding.answerCompression(EncodingAnswer::OkForAll);
    m_dialogs.answerLabel(LabelAnswer::OkForAll);
    add({wave(QStringLiteral("a.wav")), wave(QStringLiteral("b.wav"))});
    EXPECT_EQ(m_view.selected, QSet<int>{1});  // an empty project: nothing selected by the add
    EXPECT_TRUE(m_view.scrolledTo.isEmpty());

    // Two sounds and the blank row, as the list would stand after the first add.
    m_view.rows = 3;
    m_encoding.answerCompression(EncodingAnswer::OkForAll);
    m_dialogs.answerLabel(LabelAnswer::OkForAll);
    add({wave(QStringLiteral("c.wav")), wave(QStringLiteral("d.wav"))});
    EXPECT_EQ(m_view.selected, (QSet<int>{3, 4}));
    // The new rows are scrolled to from the last to the first, so the view ends at the first new
    // one.
    EXPECT_EQ(m_view.scrolledTo, (QList<int>{4, 3}));
    // Back at zero, so the command has not left the view busy.
    EXPECT_EQ(m_view.busyDepth, 0);
}

TEST_F(SoundCommandsTest, SentencesAreLabelledAndDuplicatesAsked)
{
    m_dialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("GREETING"));
    // An empty label makes the command prompt for one. The calls below pass a label and need no
    // prompt.
    ASSERT_TRUE(AddNewSentence(context(), QString(), QString()));
    const SoundEntry& sentence = m_state.Project.SoundList()[1];
    EXPECT_EQ(sentence.Type, SoundSentence);
    EXPECT_EQ(sentence.CmpType, QStringLiteral("0"));
    EXPECT_EQ(sentence.Volume, 0);
    EXPECT_TRUE(sentence.SrcName.isEmpty());
    // A sentence has no source file, yet its time must still be filled in.
    EXPECT_TRUE(sentence.SrcDateTime.isValid());
    EXPECT_TRUE(isSet(sentence.Checked));
    EXPECT_TRUE(isSet(m_state.Project.ProjectModified()) && isSet(m_state.Project.BuildOutOfDate()));
    EXPECT_TRUE(m_view.selected.contains(1));
    EXPECT_EQ(m_view.scrolledTo, QList<int>{1});
    const LabelPromptInput& prompt = m_dialogs.labelRequests.at(0);
    EXPECT_EQ(prompt.prompt, QStringLiteral("Enter label for sentence"));
    EXPECT_EQ(prompt.cancelCaption, QStringLiteral("&Cancel"));
    EXPECT_FALSE(prompt.showOkForAll);
    EXPECT_TRUE(prompt.text.isEmpty());

    // A label that exists is asked about; Cancel adds nothing but uses up a Handle.
    m_state.Project.markSaved();
    m_ui.answerMessage(MessageAnswer::Cancel);
    EXPECT_FALSE(AddNewSentence(context(), QStringLiteral("GREETING"), QStringLiteral("[hello]")));
    EXPECT_EQ(m_state.Project.SoundList().upperBound(), 1);
    // The first sentence took Handle 1 and the cancelled one 2, which is not given back.
    EXPECT_EQ(m_state.Project.NextHandle(), 3);
    EXPECT_FALSE(isSet(m_state.Project.ProjectModified()));
    const auto asked = m_ui.messages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, kDuplicate);
    EXPECT_EQ(asked[0].title, kProgramTitle);
    EXPECT_EQ(asked[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(asked[0].buttons, MessageButtons::OkCancel);

    m_ui.answerMessage(MessageAnswer::Ok);
    EXPECT_TRUE(AddNewSentence(context(), QStringLiteral("GREETING"), QStringLiteral("[hello]")));
    EXPECT_EQ(labels(), (QStringList{"'GREETING (1)'", "'GREETING (2)'"}));
    // As with waves, an added equal is left unchecked, even though the user agreed to the
    // duplicate.
    EXPECT_EQ(checks(), (QList<bool>{true, false}));
    EXPECT_EQ(m_state.Project.SoundList()[2].Comment, QStringLiteral("[hello]"));
    // The sound at index 2 has Handle 3, because of the gap left by the cancelled add. Index and
    // Handle must not be mixed up.
    EXPECT_EQ(m_state.Project.SoundList()[2].Handle, 3);
}

TEST_F(SoundCommandsTest, ASentenceWithoutALabelIsNotAdded)
{
    struct Row {
        const char* name;
        LabelAnswer answer;
        const char* text;
    };
    // A cancelled prompt drops what was typed, and OK with an empty text counts as no label. For a
    // sentence both mean that nothing is added, unlike a wave, which can be labelled later.
    const Row rows[] = {{"cancelled", LabelAnswer::Cancel, "TYPED"}, {"empty", LabelAnswer::Ok, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_dialogs.answerLabel(row.answer, QLatin1String(row.text));
        EXPECT_FALSE(AddNewSentence(context(), QString(), QString()));
        EXPECT_TRUE(m_state.Project.SoundList().isEmpty());
        // The label is settled before a Handle is taken, so none is used here. The question about
        // a duplicate comes later, after the Handle is taken.
        EXPECT_EQ(m_state.Project.NextHandle(), 1);
        EXPECT_FALSE(isSet(m_state.Project.ProjectModified()));
    }
}

TEST_F(SoundCommandsTest, NothingIsAddedWithoutAProject)
{
    // An empty project path is what counts as having no project open.
    m_state.Project.setProjectPath(QString());
    add({wave(QStringLiteral("a.wav"))});
    EXPECT_FALSE(AddNewSentence(context(), QStringLiteral("X"), QString()));
    const auto messages = m_ui.messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& message : messages) {
        EXPECT_EQ(message.title, kProgramTitle);
        EXPECT_EQ(message.text, kNoProject);
        EXPECT_EQ(message.icon, MessageIcon::Exclamation);
    }
    EXPECT_EQ(m_ui.calls().size(), 2u);  // no file dialog
    EXPECT_TRUE(m_state.Project.SoundList().isEmpty());
}

TEST_F(SoundCommandsTest, AnAddShowsARefusedFileAsAnErrorAndTheLastHandleAsAWarning)
{
    const QString stereo = m_folder.filePath(QStringLiteral("stereo.wav"));
    ASSERT_TRUE(writeWave(stereo, 22050, 4, 2));
    // A MIDI file that passes as valid, so its row can only fail for want of a Handle.
    const QString tune = m_folder.filePath(QStringLiteral("tune.mid"));
    {
        // The inner block closes the file, and so writes out its buffer, before a command reads
        // it.
        QFile file(tune);
        // The length is needed because of the zero bytes: 14 for the header, with format 0, one
        // track and division 96, and 8 for an empty track. The M after \x60 is no hex digit, so it
        // ends the escape.
        const QByteArray header("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\0", 22);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(header) == header.size());
    }
    struct Row {
        const char* name;
        QString file;
        bool midi;
        bool handlesLeft;  // rows without come last: the counter only moves on
        QString title;
        QString textStart;
        MessageIcon icon;
    };
    const QString noHandle = QStringLiteral("This project holds as many sounds as it can ever number");
    const Row rows[] = {
        {"wave refused by the check", stereo, false, true, QStringLiteral("Wrong Wav file format"),
         QStringLiteral("The file 'stereo.wav' does not have the right format"), MessageIcon::Critical},
        {"wave without a Handle", wave(QStringLiteral("a.wav")), false, false, kProgramTitle, noHandle,
         MessageIcon::Exclamation},
        {"MIDI file without a Handle", tune, true, false, kProgramTitle, noHandle, MessageIcon::Exclamation},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes the last Handle there is, so each add from here on is refused.
        if (!row.handlesLeft)
            m_state.Project.noteHandleTaken(32766);
        m_ui.clear();
        // No compression or label answer is queued, as each of these refusals comes before either
        // dialog.
        m_ui.answerOpenFiles({row.file});
        if (row.midi)
            AddMidiFiles(context());
        else
            AddWaveFiles(context(), kFlagFalse);
        EXPECT_TRUE(m_state.Project.SoundList().isEmpty());
        const auto messages = m_ui.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, row.title);
        EXPECT_TRUE(messages[0].text.startsWith(row.textStart)) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].icon, row.icon);
    }
}

TEST_F(SoundCommandsTest, AnAddIsRefusedWhenNoHandleIsLeft)
{
    // Leaves one Handle, 32766. The first file of the pair gets it, and the second is refused with
    // a message.
    m_state.Project.noteHandleTaken(32766 - 1);
    m_encoding.answerCompression(EncodingAnswer::OkForAll);
    m_dialogs.answerLabel(LabelAnswer::OkForAll);
    add({wave(QStringLiteral("a.wav")), wave(QStringLiteral("b.wav"))});
    ASSERT_EQ(m_state.Project.SoundList().upperBound(), 1);
    EXPECT_EQ(m_state.Project.SoundList()[1].Handle, 32766);
    // The counter stops at 32767, which is not given to a sound, and the later failed adds must
    // not move it further.
    EXPECT_EQ(m_state.Project.NextHandle(), 32767);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].icon, MessageIcon::Exclamation);

    // The sound that was added set both flags; clearing them shows that the refused adds leave the
    // project alone.
    m_state.Project.markSaved();
    m_state.Project.markBuilt();
    EXPECT_FALSE(AddNewSentence(context(), QStringLiteral("S"), QString()));
    add({wave(QStringLiteral("c.wav"))});
    EXPECT_EQ(m_state.Project.SoundList().upperBound(), 1);
    EXPECT_EQ(m_state.Project.NextHandle(), 32767);
    EXPECT_FALSE(isSet(m_state.Project.ProjectModified()) || isSet(m_state.Project.BuildOutOfDate()));
    // One message for the second file of the batch, one for the sentence and one for the last
    // wave.
    EXPECT_EQ(m_ui.messages().size(), 3u);
}

TEST_F(SoundCommandsTest, RemoveOneSelectedSoundAsksWithYesAndNo)
{
    addHellos(3);
    selectRows({2});
    m_dialogs.answerRemove(RemoveAnswer::Yes);
    RemoveSounds(context());

    ASSERT_EQ(m_dialogs.removeRequests.size(), 1u);
    // The question uses the label as the list shows it, number and quotes included, so equal
    // labels can be told apart.
    EXPECT_EQ(m_dialogs.removeRequests[0].question, QStringLiteral("Remove sound 'HELLO (2)' ?"));
    EXPECT_FALSE(m_dialogs.removeRequests[0].several);
    EXPECT_EQ(labels(), (QStringList{"'HELLO (1)'", "'HELLO (2)'"}));
    // The third sound moved up to index 2 and is now shown as (2), but it keeps its Handle 3.
    EXPECT_EQ(m_state.Project.SoundList()[2].Handle, 3);
    EXPECT_TRUE(isSet(m_state.Project.ProjectModified()));
    // The selection stays at the row of the removed sound, which now shows the one that followed
    // it.
    EXPECT_EQ(m_view.selected, QSet<int>{2});
    EXPECT_EQ(m_view.busyDepth, 0);

    // For a single sound, No and Cancel come to the same: both sounds stay.
    for (RemoveAnswer answer : {RemoveAnswer::No, RemoveAnswer::Cancel}) {
        m_dialogs.answerRemove(answer);
        RemoveSounds(context());
        EXPECT_EQ(m_state.Project.SoundList().upperBound(), 2);
    }
}

TEST_F(SoundCommandsTest, RemoveSeveralAsksForEachSelectedSound)
{
    struct Row {
        const char* name;
        std::vector<RemoveAnswer> answers;
        QStringList left;
        int asked;
    };
    using A = RemoveAnswer;
    // Questions go down the selected rows, here A, B and C, and nothing is removed before the last
    // is answered. So a Cancel at C also takes back the Yes given for A and B. Yes for all covers
    // the current sound and the selected ones after it: with No for A, it removes B and C after
    // two questions and leaves D, which was not selected.
    const Row rows[] = {
        {"yes, no, yes", {A::Yes, A::No, A::Yes}, {"'B'", "'D'"}, 3},
        {"yes for all", {A::No, A::YesForAll}, {"'A'", "'D'"}, 2},
        {"cancel at the last", {A::Yes, A::Yes, A::Cancel}, {"'A'", "'B'", "'C'", "'D'"}, 3},
        {"cancel at the first", {A::Cancel}, {"'A'", "'B'", "'C'", "'D'"}, 1},
        {"no to all", {A::No, A::No, A::No}, {"'A'", "'B'", "'C'", "'D'"}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_state.Project.setSoundList({});
        for (const char* label : {"A", "B", "C", "D"})
            ASSERT_TRUE(AddNewSentence(context(), QLatin1String(label), QString()));
        // Adding the four sentences set both flags; cleared here, they speak for the removal
        // alone.
        m_state.Project.markSaved();
        m_state.Project.markBuilt();
        // Drops the requests and answers of the row before, so that removeRequests holds this
        // row's questions only.
        m_dialogs = ScriptedSoundDialogs();
        for (RemoveAnswer answer : row.answers)
            m_dialogs.answerRemove(answer);
        selectRows({1, 2, 3, 5});  // the blank row is never asked about
        RemoveSounds(context());

        EXPECT_EQ(labels(), row.left);
        ASSERT_EQ(int(m_dialogs.removeRequests.size()), row.asked);
        EXPECT_EQ(m_dialogs.removeRequests[0].question, QStringLiteral("Remove sound 'A' ?"));
        EXPECT_TRUE(m_dialogs.removeRequests[0].several);
        // Four sounds were added, so fewer left means that something was removed. Only then may
        // the flags be set.
        const bool removed = row.left.size() < 4;
        EXPECT_EQ(isSet(m_state.Project.ProjectModified()), removed);
        EXPECT_EQ(isSet(m_state.Project.BuildOutOfDate()), removed);
    }
}

TEST_F(SoundCommandsTest, AfterRemovalTheRowOfTheFirstRemovedSoundIsSelected)
{
    for (const char* label : {"A", "B", "C"})
        ASSERT_TRUE(AddNewSentence(context(), QLatin1String(label), QString()));
    selectRows({2, 3});
    // One answer covers B and C, the sounds of rows 2 and 3.
    m_dialogs.answerRemove(RemoveAnswer::YesForAll);
    RemoveSounds(context());
    EXPECT_EQ(labels(), QStringList{"'A'"});
    EXPECT_EQ(m_view.selected, QSet<int>{2});  // now the blank row

    // Removing the first sound leaves the selection to the rebuilt list.
    selectRows({1});
    m_dialogs.answerRemove(RemoveAnswer::Yes);
    RemoveSounds(context());
    EXPECT_TRUE(m_state.Project.SoundList().isEmpty());
    EXPECT_EQ(m_view.selected, QSet<int>{1});
}

}  // namespace
