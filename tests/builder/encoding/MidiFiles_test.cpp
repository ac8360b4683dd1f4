/*
 * Checks how MIDI files enter a project, from the header check alone up to the whole add command
 * with its dialogs and message boxes. midiBytes() makes a small file in memory, midi() stores it
 * in the fixture's folder, and the scripted interface gets its answers before the command runs.
 * The tests then compare the sound list, the project's flags and the recorded requests. State
 * lasts through a test, so loops either clear what they count or rely on a refused file leaving
 * nothing behind. The rule for file names is also tried through the wave and voice-over commands.
 */
#include "SoundCommandFixture.h"
#include "builder/document/Helpers.h"
#include "builder/document/MidiFiles.h"
#include "builder/encoding/EncodingForms.h"
#include "support/RecordingView.h"
#include "support/ScriptedEncodingDialogs.h"
#include "support/ScriptedSoundDialogs.h"
#include "support/ScriptedUserInterface.h"
#include "support/UnfitFileNames.h"
#include "support/WaveFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using platform::MessageIcon;

namespace {

// Gives a 22-byte file: an 8-byte chunk start with the length 6, three 16-bit values, and one
// empty track chunk. The tracks argument goes into the header alone; a single MTrk chunk follows
// whatever it says, so a header can claim 0 or 3 tracks.
QByteArray midiBytes(quint16 format, quint16 tracks, quint16 division)
{
    // The explicit length 8 is needed because the literal holds zero bytes; without it the array
    // would end after "MThd".
    QByteArray bytes("MThd\0\0\0\6", 8);
    // MIDI numbers are stored high byte first: a division of 480 = 0x01E0 is written as 01 E0.
    for (const quint16 value : {format, tracks, division})
        bytes += char(value >> 8), bytes += char(value & 0xff);
    return bytes + QByteArray("MTrk\0\0\0\0", 8);
}

class MidiFilesTest : public SoundCommandFixture {
protected:
    // Returns the full path, which the commands need. A name may contain a subfolder, but that
    // folder must exist already, since opening a QFile does not create it. An empty array passes
    // the check too, because writing 0 bytes returns 0.
    QString midi(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    // Takes the failure without looking at ok() first, so it is meant for paths that are expected
    // to be refused.
    platform::Error refusal(const QString& path) { return CheckMidiFile(path).failure(); }

};

TEST_F(MidiFilesTest, TheHeaderChecksRefuseWithTheirBoxes)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* title;
        QString text;  // empty: refused without a box; "-": accepted
    };
    // The division 0xE728 has its top bit set, which is how a MIDI header marks SMPTE time; 96 and
    // 480 leave it clear and count ticks per quarter note. Type 300 = 0x012C needs both bytes of
    // the format to be read: the low byte alone would be reported as 44.
    const Case cases[] = {
        {"type0.mid", midiBytes(0, 1, 96), "", QStringLiteral("-")},
        {"type1.mid", midiBytes(1, 3, 480), "", QStringLiteral("-")},
        {"empty.mid", QByteArray(), "", QString()},
        {"-dash.mid", midiBytes(0, 1, 96), "Bad file name",
         QStringLiteral("Please rename the file removing the initial dash.\r\nThe file name you selected starts "
                        "with '-', this is not allowed.")},
        {"notracks.mid", midiBytes(0, 0, 96), "File error", QStringLiteral("Error: the MIDI file has no tracks: ")},
        {"smpte.mid", midiBytes(1, 1, 0xE728), "Unsupported MIDI file format",
         QStringLiteral("Error: we don't support SMPTE format in MIDI files")},
        {"type2.mid", midiBytes(2, 1, 96), "Unsupported MIDI file format",
         QStringLiteral("Error: we only type 0 or 1 MIDI files. This file is type 2.")},
        {"type300.mid", midiBytes(300, 1, 96), "Unsupported MIDI file format",
         QStringLiteral("Error: we only type 0 or 1 MIDI files. This file is type 300.")},
        // Shorter than its header: never read past the end.
        {"short.mid", QByteArray("MThd\0\0\0\6\0\0\0", 11), "File error",
         QStringLiteral("Error: the file is too short to be a MIDI file: ")},
        // The checks run in a fixed order (tracks, SMPTE, type): a file that fails several gets the first one's box.
        {"type2-notracks-smpte.mid", midiBytes(2, 0, 0xE728), "File error",
         QStringLiteral("Error: the MIDI file has no tracks: ")},
        {"type2-notracks.mid", midiBytes(2, 0, 96), "File error",
         QStringLiteral("Error: the MIDI file has no tracks: ")},
        {"notracks-smpte.mid", midiBytes(1, 0, 0xE728), "File error",
         QStringLiteral("Error: the MIDI file has no tracks: ")},
        {"type2-smpte.mid", midiBytes(2, 1, 0xE728), "Unsupported MIDI file format",
         QStringLiteral("Error: we don't support SMPTE format in MIDI files")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = midi(QLatin1String(c.name), c.bytes);
        const platform::Result<qint64> check = CheckMidiFile(path);
        if (c.text == QLatin1String("-")) {
            ASSERT_TRUE(check.ok());
            EXPECT_EQ(*check, c.bytes.size());
            continue;
        }
        ASSERT_FALSE(check.ok());
        EXPECT_EQ(check.failure().title, QLatin1String(c.title));
        // The path lies in a temporary folder and is unknown when the table is written. An
        // expected text ending in ": " is therefore a beginning that the path completes.
        if (c.text.endsWith(QLatin1String(": ")))
            EXPECT_EQ(check.failure().message, c.text + path);
        else
            EXPECT_EQ(check.failure().message, c.text);
    }
    // A file that is not there is refused like the empty one, with no message to show.
    EXPECT_EQ(refusal(m_folder.filePath(QStringLiteral("missing.mid"))).message, QString());
}

// The second of three files has no tracks. The first stays in the project, and the third, although
// valid, is not reached: one sound, one label request and one box are left at the end.
TEST_F(MidiFilesTest, AddingStopsAtTheFirstRefusedFile)
{
    const QStringList files{midi(QStringLiteral("one tune.mid"), midiBytes(0, 1, 96)),
                            midi(QStringLiteral("none.mid"), midiBytes(0, 0, 96)),
                            midi(QStringLiteral("three.mid"), midiBytes(0, 1, 96))};
    m_ui.answerOpenFiles(files);
    m_dialogs.answerLabel(LabelAnswer::Ok);
    AddMidiFiles(context());

    // The sound list counts from 1, so an upper bound of 1 means one sound, found at index 1.
    ASSERT_EQ(m_state.Project.SoundList().upperBound(), 1);
    const SoundEntry& sound = m_state.Project.SoundList()[1];
    EXPECT_EQ(sound.Type, SoundMidi);
    EXPECT_EQ(sound.SrcName, files[0]);
    EXPECT_EQ(sound.SrcSize, midiBytes(0, 1, 96).size());
    EXPECT_EQ(sound.SrcSampleRate, 0);
    EXPECT_EQ(sound.Volume, 100);
    // The label is proposed from the file name without its extension, with the blank turned into
    // an underscore.
    EXPECT_EQ(sound.LabelName, QStringLiteral("one_tune"));
    EXPECT_TRUE(sound.CmpType.isEmpty());
    EXPECT_TRUE(isSet(sound.Checked));
    EXPECT_FALSE(isSet(sound.CmpCurrent));
    // The project counts as modified although the command ended in a refusal, because the first
    // file had been added by then.
    EXPECT_TRUE(isSet(m_state.Project.ProjectModified()));
    EXPECT_EQ(m_state.Settings.LastWavPath, m_folder.path());

    const auto open = m_ui.calls().front();
    EXPECT_EQ(open.title, QStringLiteral("Load Midi File (single or multiple files)"));
    ASSERT_EQ(m_dialogs.labelRequests.size(), 1u);
    const LabelPromptInput& prompt = m_dialogs.labelRequests[0];
    EXPECT_EQ(prompt.prompt, QStringLiteral("Enter label for midi file one tune.mid"));
    EXPECT_TRUE(prompt.help.endsWith(QStringLiteral("the prefix \"MID_\" will be added to every label.")));
    EXPECT_EQ(prompt.text, QStringLiteral("one_tune"));
    EXPECT_TRUE(prompt.showOkForAll);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].title, QStringLiteral("File error"));
}

TEST_F(MidiFilesTest, ASecondFileOfTheSameLabelIsNumberedAndUnchecked)
{
    // The two files need separate folders to share the name song.mid, and midi() cannot create the
    // subfolder itself.
    QDir(m_folder.path()).mkpath(QStringLiteral("b"));
    const QStringList files{midi(QStringLiteral("song.mid"), midiBytes(0, 1, 96)),
                            midi(QStringLiteral("b/song.mid"), midiBytes(1, 2, 96))};
    m_ui.answerOpenFiles(files);
    m_dialogs.answerLabel(LabelAnswer::OkForAll);
    AddMidiFiles(context());
    ASSERT_EQ(m_state.Project.SoundList().upperBound(), 2);
    EXPECT_EQ(m_dialogs.labelRequests.size(), 1u);  // "Auto Label All" labels the rest unasked
    // Both sounds keep the label "song"; the number is added for display, and the first one gets
    // it as well once a second shares its label.
    EXPECT_EQ(DisplayLabel(m_state, 1), QStringLiteral("'song (1)'"));
    EXPECT_EQ(DisplayLabel(m_state, 2), QStringLiteral("'song (2)'"));
    EXPECT_TRUE(isSet(m_state.Project.SoundList()[1].Checked));
    // The later sound of the same label comes in unchecked, while the earlier one keeps its check
    // mark.
    EXPECT_FALSE(isSet(m_state.Project.SoundList()[2].Checked));
    EXPECT_EQ(m_state.Project.SoundList()[2].Handle, m_state.Project.SoundList()[1].Handle + 1);
}

TEST_F(MidiFilesTest, NamesTheProjectFileCannotHoldAreRefusedByEveryAddOfFiles)
{
    struct Road {
        const char* name;
        const char* extension;
        std::function<void(const SoundCommandContext&)> add;
    };
    // Three commands, each tried with the same unfit names, so a command that skips the name check
    // shows up by its own trace text.
    const Road roads[] = {
        {"Add wave file", ".wav", [](const SoundCommandContext& c) { AddWaveFiles(c, kFlagFalse); }},
        {"Add voice-over file", ".wav", [](const SoundCommandContext& c) { AddWaveFiles(c, kFlagTrue); }},
        {"Add Midi File", ".mid", [](const SoundCommandContext& c) { AddMidiFiles(c); }},
    };
    for (const Road& road : roads) {
        for (const UnfitFileName& name : kUnfitFileNames) {
            SCOPED_TRACE(std::string(road.name) + ", " + name.what);
            const QString path = m_folder.filePath(name.stem + QLatin1String(road.extension));
            // The files are real and well formed, which leaves the name as the reason for the
            // refusal.
            if (QLatin1String(road.extension) == QLatin1String(".wav"))
                ASSERT_TRUE(writeWave(path));
            else
                midi(QFileInfo(path).fileName(), midiBytes(0, 1, 96));
            // The boxes are counted per round and must be cleared. The sound list, label requests
            // and flags are not reset: they have to stay untouched through the whole loop.
            m_ui.clear();
            // Taken before the command, to show that a refused file does not use up a handle.
            const qint16 handle = m_state.Project.NextHandle();
            m_ui.answerOpenFiles({path});
            road.add(context());

            const auto boxes = m_ui.messages();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, QStringLiteral("Wrong file name"));
            EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
            EXPECT_EQ(boxes[0].text, UnfitFileNameText(path, name.holds));
            EXPECT_TRUE(m_state.Project.SoundList().isEmpty());
            EXPECT_EQ(m_state.Project.NextHandle(), handle);
            EXPECT_TRUE(m_dialogs.labelRequests.empty());
            EXPECT_TRUE(m_encoding.compressionRequests.empty() && m_encoding.voiceOverRequests.empty());
            EXPECT_FALSE(isSet(m_state.Project.ProjectModified()));
            EXPECT_FALSE(isSet(m_state.Project.BuildOutOfDate()));
        }
    }
}

TEST_F(MidiFilesTest, AnAddThatAddsNothingLeavesTheProjectUnmodified)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"cancelled", {}},
        {"refused by the header check", {midi(QStringLiteral("none.mid"), midiBytes(0, 0, 96))}},
        {"missing", {m_folder.filePath(QStringLiteral("gone.mid"))}},
    };
    for (const auto& [name, files] : cases) {
        SCOPED_TRACE(name);
        // An empty list of files is what a cancelled dialog gives back.
        m_ui.answerOpenFiles(files);
        AddMidiFiles(context());
        EXPECT_TRUE(m_state.Project.SoundList().isEmpty());
        EXPECT_FALSE(isSet(m_state.Project.ProjectModified()));
        EXPECT_FALSE(isSet(m_state.Project.BuildOutOfDate()));
    }
}

TEST_F(MidiFilesTest, WithoutAProjectNothingIsAsked)
{
    m_state.Project.setProjectPath(QString());
    AddMidiFiles(context());
    // One call in total means that the message box was the sole request: the file dialog was not
    // opened first.
    ASSERT_EQ(m_ui.calls().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, QStringLiteral("You Must Open or Create a New Project First"));
    EXPECT_EQ(m_ui.messages()[0].icon, MessageIcon::Exclamation);
}

}  // namespace
