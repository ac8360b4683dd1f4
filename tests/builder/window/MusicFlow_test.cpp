/*
 * Runs New, AddMidi, AddVoiceOver, Instruments, Compress and Build in one builder inside a
 * temporary folder, with test tools linked in for the real ones. Answers for file boxes and
 * dialogs are queued before the command that asks for them, so the order of the answer calls is
 * part of the test. Each command works on the project state the earlier ones left. The results are
 * read back from that state, from the batch window's lines and from the files the build writes
 * beside the project.
 */
#include "builder/encoding/InstrumentEditor.h"
#include "support/BuilderTestPlaces.h"
#include "support/ScopedEnv.h"
#include "support/TestBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The music road through the commands: a new project gets the library's standard instruments, the user
// adds a MIDI file and a voice-over wave, chooses the instruments, compresses both and builds a sound
// table that holds them with the instrument database.

namespace {

// Creates the parent folders first, since opening a file for writing does not. A failed open or a
// short write gives false, which the callers assert on.
bool writeMusicFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Line ends are folded to a bare line feed so that searches do not depend on them. A file that
// cannot be opened gives a marker text, which then appears in the failure output of a check that
// searches for something.
QString musicText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
               : QStringLiteral("<missing>");
}

// Builds a 244-byte wave: a 44-byte header and 200 bytes of samples, so the RIFF size field is 36
// + 200 = 236. The format is PCM, one channel, 16000 samples a second, 16 bits: 2 bytes a sample
// gives the 32000 bytes a second, and the data holds 100 samples.
QByteArray voiceWave()
{
    // Lowest byte first, as RIFF wants: 16000 is 0x3E80 and in four bytes becomes 80 3E 00 00.
    const auto le = [](quint32 value, int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes += char((value >> (8 * i)) & 0xff);
        return bytes;
    };
    const QByteArray data(200, '\x20');
    return "RIFF" + le(36 + quint32(data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(16000, 4)
           + le(32000, 4) + le(2, 2) + le(16, 2) + "data" + le(quint32(data.size()), 4) + data;
}

TEST(MusicFlow, MidiAndVoiceOverAreAddedCompressedAndBuiltWithTheChosenInstruments)
{
    QTemporaryDir folder;
    const QDir root(folder.path());
    root.mkpath(QStringLiteral("bin"));
    for (const char* tool : {"midtoasm", "notescan", "bankmake", "musicsim", "wavtoasm", "objmake"})
        ASSERT_TRUE(QFile::link(QStringLiteral(PHON_FAKES_DIR "/") + QLatin1String(tool),
                                root.filePath(QStringLiteral("bin/")) + QLatin1String(tool)));
    const QString instruments = root.filePath(QStringLiteral("kt7/data/music/instruments/"));
    ASSERT_TRUE(writeMusicFile(instruments + QStringLiteral("piano/grand.zon"), "ZONE\n0\n0 127\n"));
    ASSERT_TRUE(writeMusicFile(instruments + QStringLiteral("strings/violin.zon"), "ZONE\n40\n0 127\n"));
    // The spaces, apostrophes and brackets in this path and in the project folder check that such
    // names survive every step up to the tools' command lines and the built source.
    const QString custom = root.filePath(QStringLiteral("my zones/Bob's horn (2).zon"));
    ASSERT_TRUE(writeMusicFile(custom, "ZONE\n60\n0 127\n"));
    const QString projectFolder = root.filePath(QStringLiteral("Bob's (new) songs"));
    const QString midi = projectFolder + QStringLiteral("/the tune.mid");
    // The length 14 is given because the header holds zero bytes, where a plain C string would
    // end. It is a file header alone, announcing one track, with no track after it.
    ASSERT_TRUE(writeMusicFile(midi, QByteArray("MThd\0\0\0\6\0\0\0\1\0\x60", 14)));
    const QString wave = projectFolder + QStringLiteral("/voice.wav");
    ASSERT_TRUE(writeMusicFile(wave, voiceWave()));

    // The current directory belongs to the whole process, so it is kept here and put back at the
    // end for tests that run later.
    const QString current = QDir::currentPath();
    ScopedEnv bin("PHONASET4_BIN", root.filePath(QStringLiteral("bin")).toUtf8());
    TestBuilder builder(builderPlacesIn(folder));
    BuilderApplication& application = builder.application;
    BuilderState& state = application.state();
    state.Settings.KT7Path = root.filePath(QStringLiteral("kt7"));

    builder.ui.answerOpenFiles({projectFolder + QStringLiteral("/tune.vtp")});
    ASSERT_TRUE(application.runCommand(QStringLiteral("New")));
    // The list counts from 1, so its upper bound is also the number of instruments.
    ASSERT_EQ(state.Project.InstrumentList().upperBound(), 2);
    EXPECT_EQ(state.Project.InstrumentList()[1].Path, QStringLiteral("strings/violin.zon"));
    EXPECT_EQ(state.Project.InstrumentList()[2].Path, QStringLiteral("piano/grand.zon"));

    builder.ui.answerOpenFiles({midi});
    builder.soundDialogs.answerLabel(LabelAnswer::Ok);
    ASSERT_TRUE(application.runCommand(QStringLiteral("AddMidi")));
    builder.ui.answerOpenFiles({wave});
    builder.encodingDialogs.answerVoiceOver(EncodingAnswer::Ok, VoiceOverSettings{false, VoiceOverLoop::LoopEntire});
    builder.soundDialogs.answerLabel(LabelAnswer::Ok);
    ASSERT_TRUE(application.runCommand(QStringLiteral("AddVoiceOver")));
    ASSERT_EQ(state.Project.SoundList().upperBound(), 2);
    EXPECT_EQ(state.Project.SoundList()[1].Type, SoundMidi);
    EXPECT_EQ(state.Project.SoundList()[2].CmpType, QStringLiteral("8-BIT LE"));

    // The violin goes out, a custom horn comes in.
    builder.encodingDialogs.instrumentScript = [&](InstrumentEditor& editor) {
        // The editor counts from 0 and the project's list from 1, so 0 here is the violin at index
        // 1.
        editor.setChecked(0, false);
        // Queued inside the script because addCustom is what asks for the file.
        builder.ui.answerOpenFiles({custom});
        editor.addCustom();
        editor.ok();
    };
    ASSERT_TRUE(application.runCommand(QStringLiteral("Instruments")));
    EXPECT_EQ(builder.encodingDialogs.instrumentEditorShown, 1);

    builder.view.rows = 3;
    builder.view.selected = {1, 2};
    // Drops earlier messages, so the empty check after Build speaks for Compress and Build alone.
    builder.ui.clear();
    ASSERT_TRUE(application.runCommand(QStringLiteral("Compress")));
    const QStringList batch = builder.compressDialogs.window.lines();
    EXPECT_TRUE(batch.contains(QStringLiteral("   Musicsim ..."))) << batch.join(u'|').toStdString();
    EXPECT_TRUE(batch.contains(QStringLiteral("   Wavtoasm ...")));
    for (const SoundEntry& sound : state.Project.SoundList())
        ASSERT_TRUE(isSet(sound.CmpCurrent)) << sound.LabelName.toStdString() << batch.join(u'|').toStdString();

    builder.buildDialogs.answerOptions(BuildDialogButton::Ok);
    ASSERT_TRUE(application.runCommand(QStringLiteral("Build")));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(builder.ui.messages().empty()) << builder.ui.messages().front().text.toStdString();
    const QString source = musicText(projectFolder + QStringLiteral("/TUNE.MCA"));
    // Labels come from the file names with a prefix, and a blank becomes an underscore: the
    // tune.mid gives MID_the_tune.
    for (const char* text : {"MID_the_tune:", "VOM_voice:", "MIDTBL_TUNE:", "; grand.zon", "; Bob's horn (2).zon"})
        EXPECT_TRUE(source.contains(QLatin1String(text))) << text << "\n" << source.toStdString();
    // A missing file would pass this check too; the loop above rules that out by finding its texts
    // first.
    EXPECT_FALSE(source.contains(QLatin1String("violin")));
    // The bank maker was given the instruments the MIDI sound uses, from the note scanner's lines.
    EXPECT_TRUE(musicText(projectFolder + QStringLiteral("/TUNE.LOG"))
                    .contains(QStringLiteral("2 instruments, 2 usage lines")));
    QDir::setCurrent(current);
}

}  // namespace
