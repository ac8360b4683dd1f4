#include "MusicFixture.h"

#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/EncodingFixture.h"
#include "support/ProjectSetup.h"

#include <QTest>
#include <map>

namespace {

// The line of 30 dashes that stands before each tool's part of a sound's log file.
const QString kSeparator = QString(30, QLatin1Char('-'));

class MusicEncodingTest : public MusicFixture {};

// The whole run, in both window modes: the note scanner's lines must reach the log either way, since the
// build reads them back.
TEST_F(MusicEncodingTest, MidiRunsTheFourToolsWithTheirFilesAndLogInBothWindowModes)
{
    for (const Flag windows : {kFlagFalse, kFlagTrue}) {
        SCOPED_TRACE(windows);
        state.Settings.DosWindows = windows;
        // The second round must start like the first: the record is compared as a whole, and a
        // version of 1 needs a freshly added sound.
        state.Project.setSoundList({});
        QFile::remove(recordFile);
        log = {};
        const int tune = addMidi(QStringLiteral("TUNE"));
        encodeMidi(tune);

        const SoundEntry& sound = state.Project.SoundList()[tune];
        ASSERT_TRUE(isSet(sound.CmpCurrent)) << log.lines().join(u'|').toStdString();
        EXPECT_EQ(sound.Version, 1);
        EXPECT_EQ(sound.LogName, ProjectFolders::LogFileName(state, tune));
        EXPECT_EQ(sound.SimName, ProjectFolders::SimFileName(state, tune));
        // The encoded file shares the log file's name; cutting the last three letters leaves the
        // dot, to which "mca" is added.
        EXPECT_EQ(sound.CmpName, sound.LogName.chopped(3) + QStringLiteral("mca"));
        EXPECT_TRUE(QFile::exists(sound.SimName));
        // The encoded file still carries the placeholder #label#, the same text that the tools got
        // on their command lines, and not the sound's label TUNE.
        EXPECT_TRUE(textLines(sound.CmpName).contains(QStringLiteral("#label#:")));

        // The indented lines show what the tools read from the files passed to them: the
        // instrument list for bankmake, the response file for musicsim. Paths in these files are
        // quoted. The tools work on short _tmp names, while the simulator writes straight to the
        // sound's final SimName and CmpName.
        EXPECT_EQ(
            record(),
            (QStringList{QStringLiteral("midtoasm _tmp.mid _tmp.mca #label# -v"), QStringLiteral("notescan _tmp.mca"),
                         QStringLiteral("bankmake _tmp.lst _tmp2 #label# -u _tmp.use"),
                         QStringLiteral("  \"%1\"").arg(standardZone), QStringLiteral("  \"%1\"").arg(customZone),
                         QStringLiteral("musicsim @_tmp.cmd"), QStringLiteral("  -s _tmp.mca"),
                         QStringLiteral("  -i _tmp2.mca"), QStringLiteral("  -o \"%1\"").arg(sound.SimName),
                         QStringLiteral("  -a _tmp.log"), QStringLiteral("  -n \"%1\"").arg(sound.CmpName),
                         QStringLiteral("  -v 8")}));
        // The usage file passed with -u does not hold usage data itself but names the file
        // _tmp.txt.
        EXPECT_EQ(textLines(bin + QStringLiteral("/_tmp.use")), QStringList{QStringLiteral("_tmp.txt")});
        // One opening line and one line per tool make five; the next test skips exactly these to
        // reach the report's lines.
        EXPECT_EQ(log.lines(),
                  (QStringList{QStringLiteral("Encoding MIDI file ") + sound.SrcName + QStringLiteral("..."),
                               QStringLiteral("   Midtoasm ..."), QStringLiteral("   Notescan ..."),
                               QStringLiteral("   Bankmake ..."), QStringLiteral("   Musicsim ...")}));

        const QStringList runLog = textLines(sound.LogName);
        const QStringList expectedStart{QStringLiteral("Encoding MIDI file ") + sound.SrcName,
                                        QString(),
                                        kSeparator,
                                        QString(),
                                        QStringLiteral("MIDTOASM stand-in"),
                                        QStringLiteral("2 track(s) converted"),
                                        kSeparator,
                                        QString(),
                                        QStringLiteral("NOTESCAN stand-in"),
                                        QStringLiteral("1 note(s) scanned"),
                                        QString(),
                                        QStringLiteral("INST 0"),
                                        QStringLiteral("  notes 60"),
                                        kSeparator,
                                        QString(),
                                        QStringLiteral("BANKMAKE stand-in"),
                                        QStringLiteral("2 instruments, 2 usage lines"),
                                        kSeparator,
                                        QString(),
                                        QStringLiteral("MUSICSIM stand-in")};
        // After the simulator's title at least six more lines must follow, the first of them
        // beginning with the encoded size. Asserting this first keeps the index used below inside
        // the list.
        ASSERT_GE(runLog.size(), expectedStart.size() + 6);
        EXPECT_EQ(runLog.mid(0, expectedStart.size()), expectedStart);
        const qint64 size = qint64(LeadingNumber(runLog[expectedStart.size()]));
        EXPECT_EQ(sound.CmpSize, size);
        EXPECT_FLOAT_EQ(sound.CmpSeconds, 0.1f);
        // Bits per second are size * 8 / 0.1 s, hence size * 80: 100 bytes in a tenth of a second
        // would give 8000.
        EXPECT_FLOAT_EQ(sound.CmpBPS, float(size * 80));
    }
}

// The three counts stand for errors, warnings and overflows in this order. A count of zero logs no
// line, and of the three it is errors that keep the sound from becoming current: "0,2,1" logs two
// lines and still leaves it current.
TEST_F(MusicEncodingTest, ReportCountsAreLoggedAndErrorsLeaveTheSoundNotCurrent)
{
    struct Case {
        const char* counts;
        QStringList lines;
        bool current;
    };
    const Case cases[] = {
        {"0,0,0", {}, true},
        {"0,2,1",
         {QStringLiteral("2 warnings: see log file"), QStringLiteral("1 overflows: reduce channel volumes")},
         true},
        {"3,0,0", {QStringLiteral("3 errors: see log file")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts);
        ScopedEnv report("FAKE_MUSIC_REPORT", c.counts);
        log = {};
        const int tune = addMidi(QStringLiteral("TUNE"));
        encodeMidi(tune);
        // Skips the opening line and the four tool lines, leaving what the report added.
        EXPECT_EQ(log.lines().mid(5), c.lines);
        EXPECT_EQ(isSet(state.Project.SoundList()[tune].CmpCurrent), c.current);
    }
}

// A tool that is not there at all is named with the system's reason on a line of its own before the step's line.
TEST_F(MusicEncodingTest, EachMissingOutputStopsTheSoundWithItsLogLine)
{
    // A tool can let a step down in three ways: it is told to fail, it runs but leaves no
    // simulation file, or it is moved out of the bin folder. The last member defaults to null, so
    // the first five cases leave it out.
    struct Case {
        const char* failing;
        const char* noSimulation;
        QString lastLine;
        const char* missingTool = nullptr;
    };
    // The fifth case names no failing tool: a missing simulation file alone ends in the same line
    // as a failed simulator. The simulator's file is called musicsim.exe, unlike its name in the
    // log.
    const Case cases[] = {
        {"midtoasm", nullptr, QStringLiteral("Midtoasm failed!")},
        {"notescan", nullptr, QStringLiteral("Notescan failed!")},
        {"bankmake", nullptr, QStringLiteral("Bankmake failed!")},
        {"musicsim", nullptr, QStringLiteral("Musicsim failed!")},
        {"", "1", QStringLiteral("Musicsim failed!")},
        {"", nullptr, QStringLiteral("Midtoasm failed!"), "midtoasm"},
        {"", nullptr, QStringLiteral("Notescan failed!"), "notescan"},
        {"", nullptr, QStringLiteral("Bankmake failed!"), "bankmake"},
        {"", nullptr, QStringLiteral("Musicsim failed!"), "musicsim.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missingTool ? c.missingTool : c.failing);
        ScopedEnv fail("FAKE_MUSIC_FAIL", c.failing);
        ScopedEnv noSim("FAKE_MUSIC_NO_SIM", c.noSimulation);
        // For a case without a missing tool this is just the folder and a slash, and it is not
        // used.
        const QString tool = bin + QLatin1Char('/') + QLatin1String(c.missingTool);
        // Renamed and not deleted, because the later cases need the tool again.
        if (c.missingTool) {
            ASSERT_TRUE(QFile::rename(tool, tool + QStringLiteral(".away")));
        }
        log = {};
        const int tune = addMidi(QStringLiteral("TUNE"));
        encodeMidi(tune);
        // Put back before the results are compared, so that the next case finds the full set of
        // tools.
        if (c.missingTool) {
            ASSERT_TRUE(QFile::rename(tool + QStringLiteral(".away"), tool));
        }
        EXPECT_EQ(log.lines().last(), c.lastLine);
        // With a tool present but failing, the step's line is the sole error line; with the tool
        // gone, the system's reason comes before it.
        QStringList errors{c.lastLine};
        if (c.missingTool)
            errors.prepend("Error: unable to run " + tool + ": not found");
        EXPECT_EQ(log.errorLines(), errors);
        EXPECT_FALSE(isSet(state.Project.SoundList()[tune].CmpCurrent));
        // The version goes up even when a run fails. It counts runs that got past the search for
        // the source file, not successes; compare the test of a missing source, where it stays 0.
        EXPECT_EQ(state.Project.SoundList()[tune].Version, 1);
    }
    // Exit codes are not examined: a tool that did its work and ended with an error code still counts.
    ScopedEnv exitCodes("FAKE_MUSIC_EXIT", "midtoasm,notescan,bankmake,musicsim");
    // All four tools do their work here and merely report an error code at the end.
    const int tune = addMidi(QStringLiteral("TUNE"));
    encodeMidi(tune);
    EXPECT_TRUE(isSet(state.Project.SoundList()[tune].CmpCurrent));
}

// Copies into the bin folder or the project's folders that fail name their target and the system's reason; so do
// the project's folders that cannot be made. Root may write anywhere, so a file of the folder's name blocks it.
TEST_F(MusicEncodingTest, FilesAndFoldersThatCannotBeMadeAreNamedWithTheSystemsReason)
{
    const int tune = addMidi(QStringLiteral("TUNE"));
    const int voice = addVoiceOver(QStringLiteral("VOICE"), QStringLiteral("8-BIT LE"));
    const QString away = bin + QStringLiteral(" away");
    // With the bin folder gone, copying the source is the first step that fails, for either kind
    // of sound.
    ASSERT_TRUE(QDir().rename(bin, away));
    encodeMidi(tune);
    encodeVoiceOver(voice);
    // The folder must be back before the second half, which is meant to fail at the project's
    // folder and not at the copy again.
    ASSERT_TRUE(QDir().rename(away, bin));
    const QString noFolder = QStringLiteral(": No such file or directory");
    EXPECT_EQ(log.errorLines(), (QStringList{"Error: cannot copy the source file " + state.Project.SoundList()[tune].SrcName
                                                 + " to " + bin + "/_tmp.mid" + noFolder,
                                             "Error: cannot copy the source file " + state.Project.SoundList()[voice].SrcName
                                                 + " to " + bin + "/_tmp.wav" + noFolder}));

    const QString encodedFolder = ProjectFolders::EncodedFolder(state);
    // A plain file now bears the folder's name, so the folder cannot be made, even by root.
    ASSERT_TRUE(QDir(encodedFolder).removeRecursively());
    ASSERT_TRUE(writeBytes(encodedFolder, "in the way"));
    for (const int index : {tune, voice}) {
        log = {};
        index == tune ? encodeMidi(index) : encodeVoiceOver(index);
        EXPECT_EQ(log.errorLines(),
                  QStringList{"Error: unable to make the folder " + encodedFolder + ": Not a directory"});
        // The opening line and the error: nothing is logged after the folder fails.
        EXPECT_EQ(log.lines().size(), 2);
        EXPECT_FALSE(isSet(state.Project.SoundList()[index].CmpCurrent));
        // The failed copy above was the first run and this is the second, so both sounds have
        // reached version 2.
        EXPECT_EQ(state.Project.SoundList()[index].Version, 2);
    }
    // Both kinds of failure come before the first tool is started.
    EXPECT_TRUE(record().isEmpty());
}

TEST_F(MusicEncodingTest, InstrumentProblemsAreLoggedAndShownInABox)
{
    // Each case spoils the state in one way and expects two different texts: a short one in the
    // log and a longer one, with a hint or the path, in the box.
    struct Case {
        std::function<void(BuilderState&)> change;
        QString logLine;
        QString box;
    };
    const QString missing = project + QStringLiteral("/gone.zon");
    const Case cases[] = {
        {[](BuilderState& s) { s.Project.setInstrumentList({}); }, QStringLiteral("Error: no instruments selected!"),
         QStringLiteral("Error encoding MIDI file:\r\nNo instruments selected.  Select instruments using "
                        "Music\\Instruments menu.")},
        {[](BuilderState& s) { s.Settings.KT7Path.clear(); }, QStringLiteral("Cant find Trellic library!"),
         QStringLiteral("Error: path to Trellic library missing or incorrect.\r\nYou need to set the path to the "
                        "library using the File\\options menu.")},
        {[missing](BuilderState& s) {
             s.Project.insertInstrument(s.Project.InstrumentList().upperBound() + 1, {missing, kFlagTrue, kFlagFalse});
         },
         QStringLiteral("Cannot find instrument!"),
         QStringLiteral("Error: cannot find instrument file:\r\n") + missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine.toStdString());
        // A full copy, put back at the end of the round, so that the problems do not add up. It
        // also drops the sound added in between, as the sound list is part of the state.
        BuilderState saved = state;
        c.change(state);
        ui.clear();
        const int tune = addMidi(QStringLiteral("TUNE"));
        encodeMidi(tune);
        EXPECT_EQ(log.lines().last(), c.logLine);
        EXPECT_EQ(log.errorLines().last(), c.logLine);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Encoding MIDI File"));
        EXPECT_EQ(ui.messages()[0].text, c.box);
        EXPECT_EQ(ui.messages()[0].icon, platform::MessageIcon::Critical);
        EXPECT_FALSE(isSet(state.Project.SoundList()[tune].CmpCurrent));
        state = saved;
    }

    // Only unchecked instruments: the bank maker runs on an empty list.
    for (int i = 1; i <= state.Project.InstrumentList().upperBound(); ++i)
        state.Project.setInstrumentChecked(i, false);
    // Without this the search of the record below could find a bankmake line left by an earlier
    // run.
    QFile::remove(recordFile);
    const int tune = addMidi(QStringLiteral("TUNE"));
    encodeMidi(tune);
    EXPECT_TRUE(isSet(state.Project.SoundList()[tune].CmpCurrent));
    EXPECT_TRUE(record().contains(QStringLiteral("bankmake _tmp.lst _tmp2 #label# -u _tmp.use")));
    EXPECT_EQ(QFileInfo(bin + QStringLiteral("/_tmp.lst")).size(), 0);
}

// In a batch the box comes from the batch's command, after the sound's log line and before the next sound.
TEST_F(MusicEncodingTest, ABatchShowsAMidiSoundsBoxBetweenItsLogLineAndTheNextSound)
{
    state.Project.setInstrumentList({});
    const int tune = addMidi(QStringLiteral("TUNE"));
    const int voice = addVoiceOver(QStringLiteral("VOICE"), QStringLiteral("8-BIT NL"));
    ScriptedCompressDialogs dialogs;
    // Notes for each logged text how many boxes had been shown at that moment, under the text's
    // last line. emplace() keeps the first count if the same line comes again.
    std::map<QString, size_t> boxesAt;
    dialogs.window.onLog = [&](const QString& text) {
        // A text may hold several lines and end with a line break. Dropping the empty parts makes
        // last() a real line, and a text of blank lines alone is passed over.
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            boxesAt.emplace(lines.last(), ui.messages().size());
    };
    const EncodingCommandContext batch{state, dialogs, [this]() -> BuilderView& { return view; }, bin,
                                       MusicSoundEncoder(ui)};

    EXPECT_EQ(CompressSounds(batch, CompressNotCurrent), 1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Encoding MIDI File"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Error encoding MIDI file:\r\nNo instruments selected.  Select "
                                                    "instruments using Music\\Instruments menu."));
    EXPECT_EQ(ui.messages()[0].icon, platform::MessageIcon::Critical);
    // Counts of 0 at the error line and 1 at the voice-over's opening line place the box between
    // the two.
    EXPECT_EQ(boxesAt[QStringLiteral("Error: no instruments selected!")], 0u);
    EXPECT_EQ(
        boxesAt[QStringLiteral("Encoding Voice-Over file ") + state.Project.SoundList()[voice].SrcName + QStringLiteral("...")],
        1u);
    EXPECT_FALSE(isSet(state.Project.SoundList()[tune].CmpCurrent));
    // The voice-over needs no instruments, so the batch goes on past the failed MIDI sound and
    // encodes it.
    EXPECT_TRUE(isSet(state.Project.SoundList()[voice].CmpCurrent));
    EXPECT_EQ(dialogs.window.lines().last(), QStringLiteral("1 file(s) encoded, 1 failed."));
}

TEST_F(MusicEncodingTest, NamesThatCannotStandInTheToolsFilesAreRefusedWithALogLine)
{
    // An instrument path with a double quote cannot be one quoted line of the instrument list.
    const QString quoted = project + QStringLiteral("/say \"hi\".zon");
    // The instrument file really exists, so the run cannot end with "Cannot find instrument!" and
    // the name itself must be the reason.
    ASSERT_TRUE(writeBytes(quoted, "ZONE\n5\n0 1\n"));
    state.Project.insertInstrument(state.Project.InstrumentList().upperBound() + 1, {quoted, kFlagTrue, kFlagFalse});
    const int tune = addMidi(QStringLiteral("TUNE"));
    encodeMidi(tune);
    EXPECT_EQ(log.lines().last(), UnwritableSourceLine(quoted));
    // The run ends before the simulator; whether earlier tools ran is left open here.
    EXPECT_FALSE(record().contains(QStringLiteral("musicsim @_tmp.cmd")));
    EXPECT_FALSE(isSet(state.Project.SoundList()[tune].CmpCurrent));

    // A project folder with a line break cannot be named in the simulator's response file.
    InstrumentArray instruments = state.Project.InstrumentList();
    // Takes the quoted instrument out again; otherwise the second half could fail for the first
    // half's reason.
    instruments.remove(instruments.upperBound());
    state.Project.setInstrumentList(instruments);
    const QString odd = QDir(project).filePath(QStringLiteral("two\nlines"));
    ASSERT_TRUE(QDir().mkpath(odd));
    // Moving the project moves the sound's output files with it, so its SimName now contains the
    // line break.
    state.Project.setProjectPath(odd + QStringLiteral("/demo.vtp"));
    QFile::remove(recordFile);
    log = {};
    encodeMidi(tune);
    EXPECT_EQ(log.lines().last(), UnwritableSourceLine(state.Project.SoundList()[tune].SimName));
    // This name is refused before any tool starts, so not even midtoasm is on record.
    EXPECT_TRUE(record().isEmpty());
    EXPECT_FALSE(isSet(state.Project.SoundList()[tune].CmpCurrent));
}

TEST_F(MusicEncodingTest, AMissingSourceStopsEitherSoundWithALogLine)
{
    const int tune = addMidi(QStringLiteral("TUNE"));
    const int voice = addVoiceOver(QStringLiteral("VOICE"), QStringLiteral("4-BIT LO"));
    // The files are removed after the sounds were added, since adding needs them.
    for (const int index : {tune, voice})
        QFile::remove(state.Project.SoundList()[index].SrcName);
    encodeMidi(tune);
    encodeVoiceOver(voice);
    EXPECT_EQ(log.lines(),
              (QStringList{
                  QStringLiteral("Encoding MIDI file ") + state.Project.SoundList()[tune].SrcName + QStringLiteral("..."),
                  QStringLiteral("Error: source file not found! Encoding failed."),
                  QStringLiteral("Encoding Voice-Over file ") + state.Project.SoundList()[voice].SrcName + QStringLiteral("..."),
                  QStringLiteral("Error: source file not found! Encoding failed.")}));
    EXPECT_TRUE(record().isEmpty());
    for (const int index : {tune, voice}) {
        EXPECT_FALSE(isSet(state.Project.SoundList()[index].CmpCurrent));
        // The search for the source comes before the version is raised, so such a run leaves no
        // trace in it.
        EXPECT_EQ(state.Project.SoundList()[index].Version, 0);
    }
}

TEST_F(MusicEncodingTest, VoiceOverRunsTheConverterWithTheMethodsOptions)
{
    struct Case {
        const char* method;
        const char* options;
    };
    // The digit in the method's name gives -4 or -8. The ending adds the rest: NL gives -i -u, LE
    // gives -i, LO gives -a and LA adds nothing.
    const Case cases[] = {{"4-BIT NL", "-4 -i -u"}, {"4-BIT LE", "-4 -i"}, {"8-BIT LO", "-8 -a"}, {"8-BIT LA", "-8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The record is compared as a whole and must hold this round's single command line.
        QFile::remove(recordFile);
        log = {};
        const int voice = addVoiceOver(QStringLiteral("VOICE"), QLatin1String(c.method));
        encodeVoiceOver(voice);
        const SoundEntry& sound = state.Project.SoundList()[voice];
        EXPECT_EQ(record(), QStringList{QStringLiteral("wavtoasm _tmp.wav _tmp.mca #label# -s _tmp2.wav ")
                                        + QLatin1String(c.options)});
        ASSERT_TRUE(isSet(sound.CmpCurrent)) << log.lines().join(u'|').toStdString();
        EXPECT_EQ(log.lines(),
                  (QStringList{QStringLiteral("Encoding Voice-Over file ") + sound.SrcName + QStringLiteral("..."),
                               QStringLiteral("   Wavtoasm ...")}));
        const QStringList runLog = textLines(sound.LogName);
        // Five opening lines, three from the converter's report, then a separator and an empty
        // line. The report's first line, at index 5, begins with the size that the sound takes
        // over.
        ASSERT_EQ(runLog.size(), 10);
        EXPECT_EQ(runLog.mid(0, 5), (QStringList{QStringLiteral("Encoding Voice-Over file ") + sound.SrcName, QString(),
                                                 kSeparator, QString(), QStringLiteral("WAVTOASM stand-in")}));
        EXPECT_EQ(runLog.mid(8), (QStringList{kSeparator, QString()}));
        EXPECT_EQ(sound.CmpSize, qint32(LeadingNumber(runLog[5])));
        EXPECT_FLOAT_EQ(sound.CmpSeconds, 0.05f);
        EXPECT_EQ(sound.CmpName, sound.LogName.chopped(3) + QStringLiteral("mca"));
        EXPECT_TRUE(QFile::exists(sound.SimName));
    }
}

TEST_F(MusicEncodingTest, VoiceOverWithoutItsOutputsIsNotCurrent)
{
    const QString lines[] = {QStringLiteral("Wavtoasm failed!"),
                             QStringLiteral("Wavtoasm failed: no simulation file!")};
    // Round 0 makes the converter fail, round 1 withholds the simulation file alone. The
    // voice-over tells the two apart in its log, where the MIDI run has one line for both.
    for (int n = 0; n < 2; ++n) {
        ScopedEnv fail("FAKE_MUSIC_FAIL", n == 0 ? "wavtoasm" : "");
        ScopedEnv noSim("FAKE_MUSIC_NO_SIM", n == 1 ? "1" : "");
        const int voice = addVoiceOver(QStringLiteral("VOICE"), QStringLiteral("4-BIT LO"));
        encodeVoiceOver(voice);
        EXPECT_EQ(log.lines().last(), lines[n]);
        EXPECT_EQ(log.errorLines().last(), lines[n]);
        EXPECT_FALSE(isSet(state.Project.SoundList()[voice].CmpCurrent));
    }

    // A converter that is not there is named, with the system's reason, before the step's line.
    const QString converter = bin + QStringLiteral("/wavtoasm");
    // Deleted for good, so this part has to come after the rounds that still need the converter.
    ASSERT_TRUE(QFile::remove(converter));
    log = {};
    const int voice = addVoiceOver(QStringLiteral("VOICE"), QStringLiteral("4-BIT LO"));
    encodeVoiceOver(voice);
    EXPECT_EQ(log.errorLines(), QStringList({"Error: unable to run " + converter + ": not found", lines[0]}));
    EXPECT_EQ(log.lines().last(), lines[0]);
    EXPECT_FALSE(isSet(state.Project.SoundList()[voice].CmpCurrent));
}

TEST_F(MusicEncodingTest, ReencodingReplacesTheFilesOfACurrentSound)
{
    const int voice = addVoiceOver(QStringLiteral("VOICE"), QStringLiteral("8-BIT NL"));
    encodeVoiceOver(voice);
    // A copy, not a reference: encoding again changes the entry, and the old file names are needed
    // afterwards to show that those files are gone.
    const SoundEntry first = state.Project.SoundList()[voice];
    ASSERT_TRUE(isSet(first.CmpCurrent));
    encodeVoiceOver(voice);
    const SoundEntry& second = state.Project.SoundList()[voice];
    EXPECT_EQ(second.Version, 2);
    EXPECT_TRUE(isSet(second.CmpCurrent));
    for (const QString& old : {first.CmpName, first.SimName, first.LogName})
        EXPECT_FALSE(QFile::exists(old)) << old.toStdString();
}

// The block starts at the first "bytes in encoded file" line, so the noise before it is passed
// over. The later line with 9 bytes does not replace the size already read.
TEST(MusicReport, ReadsTheBlockAfterItsFirstLine)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r.log"));
    ASSERT_TRUE(writeBytes(path,
                           "noise\r\n2.5 bytes in encoded file\r\n1.25 s\r\n800.5 bps\r\n1.5 e\r\n2 w\r\n0.4 o\r\n"
                           "9 bytes in encoded file\r\n"));
    const platform::Result<MusicReport> report = ReadMusicReport(path);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report->size, 2);  // halves to even
    EXPECT_FLOAT_EQ(report->seconds, 1.25f);
    EXPECT_FLOAT_EQ(report->bitsPerSecond, 800.5f);
    // The counts are rounded like the size: 1.5 errors become 2, and 0.4 overflows become 0.
    EXPECT_EQ(report->errors, 2);
    EXPECT_EQ(report->warnings, 2);
    EXPECT_EQ(report->overflows, 0);
    // No report block, or no log: nothing to tell, the sound's values stay 0.
    ASSERT_TRUE(writeBytes(path, "no report here\n"));
    EXPECT_FALSE(ReadMusicReport(path).ok());
    // The empty error text tells a missing report or file apart from a damaged one, which has a
    // message to show.
    EXPECT_TRUE(ReadMusicReport(path).error().isEmpty());
    EXPECT_TRUE(ReadMusicReport(folder.filePath(QStringLiteral("none.log"))).error().isEmpty());
}

TEST(MusicReport, ANumberOutOfRangeIsADamagedReportNamingTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r.log"));
    // Each block has one bad number among good ones: a size too large, a negative size, a length
    // in seconds and a rate out of range. A reader that checks just one of the fields would let
    // some of them through.
    const QByteArray blocks[] = {
        kHuge + " bytes in encoded file\r\n1 s\r\n800 bps\r\n",
        "-3 bytes in encoded file\r\n1 s\r\n800 bps\r\n",
        "30 bytes in encoded file\r\n" + kBeyondSingle + " s\r\n800 bps\r\n",
        "30 bytes in encoded file\r\n1 s\r\n-" + kHuge + " bps\r\n",
    };
    for (const QByteArray& block : blocks) {
        SCOPED_TRACE(block.left(60).constData());
        ASSERT_TRUE(writeBytes(path, "noise\r\n" + block));
        const platform::Result<MusicReport> report = ReadMusicReport(path);
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(report.error(), path + QStringLiteral(" is damaged: a number in it is out of range"));
    }
}

TEST_F(MusicEncodingTest, ViewCommandsNeedACurrentMusicSound)
{
    const int voice = addVoiceOver(QStringLiteral("VOICE"), QStringLiteral("4-BIT LO"));
    // The view has its row, but nothing is selected for the first command. The second command
    // finds a selected sound that has not been encoded yet, which gives a different text and icon.
    view.rows = state.Project.SoundList().upperBound();
    ShowLogFile(state, view, ui);
    view.selected.insert(voice);
    ShowEncodedFile(state, view, ui);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("View Log File"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("No MIDI or Voice-Over sound selected"));
    EXPECT_EQ(ui.messages()[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_EQ(ui.messages()[1].title, QStringLiteral("View Encoded File"));
    EXPECT_EQ(ui.messages()[1].text, QStringLiteral("Encoding of the selected MIDI or Voice-Over file is not current"));
    EXPECT_EQ(ui.messages()[1].icon, platform::MessageIcon::Information);

    // A current sound's file goes to the viewer as one argument, blanks and apostrophes and all.
    encodeVoiceOver(voice);
    ASSERT_TRUE(isSet(state.Project.SoundList()[voice].CmpCurrent));
    const QString argsFile = bin + QStringLiteral("/viewer args.txt");
    ScopedEnv viewerArgs("RECORD_ARGS_FILE", argsFile.toLocal8Bit());
    state.Settings.TextViewerPath = QStringLiteral(PHON_FAKES_DIR "/record_args");
    ShowEncodedFile(state, view, ui);
    // The viewer is not waited for: its record appears when it has run.
    const QStringList expected{state.Project.SoundList()[voice].CmpName};
    // Looks again and again for up to 10 seconds, since the command returns before the viewer has
    // written its record.
    EXPECT_TRUE(QTest::qWaitFor([&] { return textLines(argsFile) == expected; }, 10000))
        << textLines(argsFile).join(u'|').toStdString();
    // Still the two boxes from before: a viewer that starts shows none.
    EXPECT_EQ(ui.messages().size(), 2u);

    // Sound and selection stay as they were, so the viewer's path is the one thing that can fail.
    state.Settings.TextViewerPath = bin + QStringLiteral("/no viewer");
    ShowLogFile(state, view, ui);
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[2].text,
              QStringLiteral("Error: cannot start the text viewer ") + bin + QStringLiteral("/no viewer"));
}

}  // namespace
