/*
 * Builds small projects, one for each set of options or kind of sound, and compares the source,
 * include and header files with stored texts. A row's setUp fills a fresh project, the three
 * writers run on that same project state, and each result goes through compareWithGolden, which
 * masks the creation time. The music rows also need a library folder, instrument files and
 * encoding logs on disk, which addMusic creates. A change in the output of a writer shows up as a
 * difference in the stored text of each row it touches.
 */
#include "support/ProjectSetup.h"
#include "SoundTableProject.h"

#include "builder/soundtable/LinkableModule.h"

#include <QRegularExpression>
#include <functional>

// The three texts of a linkable build, line for line, against files kept beside this test. Run with
// PHON_UPDATE_GOLDEN=1 to write the files afresh, then read every changed line.

namespace {

// The stored files lie in the source tree, not the build folder, so an update changes the files
// under version control directly.
const QString kGoldenFolder = QStringLiteral(PHON_SOURCE_DIR "/tests/builder/soundtable/golden/");

// Encoder output with awkward spots: a segment line, a LOOP label defined twice, LOOP as an
// operand, and LOOP inside the longer names BLOOP_TABLE and LOOPS, where a plain text search would
// hit it wrongly. Data also follows .END.
QStringList voiceOverData()
{
    return {QStringLiteral("; wavtoasm output"), QStringLiteral("    .align 2"),
            QStringLiteral("    .RSEG dropped"), QStringLiteral("#label#:"),
            QStringLiteral("LOOP:   .db1 1, 2"), QStringLiteral("    .dcd #label#"),
            QStringLiteral("    jmp LOOP"),      QStringLiteral("    .dcd BLOOP_TABLE, LOOPS"),
            QStringLiteral("LOOP: jmp LOOP"),    QStringLiteral("    .END"),
            QStringLiteral("    .db1 99")};
}

// The .endif line begins with the same letters as .End, so a test on the first four characters
// would end the data too early. The mixed case of .End and the data after it are there on purpose
// as well.
QStringList midiData()
{
    return {QStringLiteral("; midtoasm output"), QStringLiteral("#label#:"), QStringLiteral("    .dcb 1, 2, 3"),
            QStringLiteral("    .endif"),        QStringLiteral("    .End"), QStringLiteral("    .dcb 9")};
}

// Only the instrument's INST line and its notes lie between NOTESCAN and BANKMAKE. The INST lines
// outside would show up as extra instruments if the section were not respected.
QStringList goldenMidiLog(const QString& instrument)
{
    return {QStringLiteral("Encoding MIDI file x"),
            QStringLiteral("INST ignored before the scanner"),
            QStringLiteral("NOTESCAN"),
            QStringLiteral("INST ") + instrument,
            QStringLiteral("  notes 60-72"),
            QStringLiteral("BANKMAKE"),
            QStringLiteral("INST ignored after the scanner"),
            QStringLiteral("x")};
}

// Two MIDI sounds and two instruments, one of the chip library's set and one of the user's own.
void addMusic(SoundTableProject& p)
{
    // Both sounds have the same encoded data, so in the source they differ only by label. Each log
    // names its own instrument, the label in lower case.
    for (const QString& label : {QStringLiteral("TUNE"), QStringLiteral("JINGLE")}) {
        const SoundEdit soundEdit = p.addSound(SoundMidi, label, midiData());
        SoundEntry& sound = *soundEdit;
        sound.LogName = p.project(label + QStringLiteral(".log"));
        SoundTableProject::writeFile(sound.LogName, goldenMidiLog(label.toLower()));
    }
    const QString library = p.project(QStringLiteral("library"));
    QDir().mkpath(library + QStringLiteral("/data/music/instruments/piano"));
    SoundTableProject::writeFile(library + QStringLiteral("/data/music/instruments/piano/grand.zon"), {});
    SoundTableProject::writeFile(p.project(QStringLiteral("flute.zon")), {});
    // Needed because the first instrument below is a standard one, whose stored path is relative
    // to this library.
    p.state.Settings.KT7Path = library;
    p.state.Project.insertInstrument(p.state.Project.InstrumentList().upperBound() + 1, {QStringLiteral("piano\\grand.zon"), kFlagTrue, kFlagTrue});
    // Unchecked, and the file does not exist: the build succeeds only if the entry is passed over.
    p.state.Project.insertInstrument(p.state.Project.InstrumentList().upperBound() + 1, {QStringLiteral("/unused.zon"), kFlagFalse, kFlagFalse});
    p.state.Project.insertInstrument(p.state.Project.InstrumentList().upperBound() + 1, {p.project(QStringLiteral("flute.zon")), kFlagTrue, kFlagFalse});
}

struct GoldenCase {
    // Serves as the test's name and as the base name of its three stored files, so it has to be
    // unique and made of letters, digits and underscores only.
    const char* name;
    std::function<void(SoundTableProject&)> setUp;
    // Names the .INC and .H files on disk. The symbol is given separately because a project name
    // may hold a blank, as in the last row, where MY PROJECT goes with MY_PROJECT.
    QString projectName = QStringLiteral("DEMO");
    QString symbol = QStringLiteral("DEMO");
};

class LinkableModuleGolden : public ::testing::TestWithParam<GoldenCase> {};

// An ASSERT in here leaves only this function, so after one file fails the caller still compares
// the others.
void compareWithGolden(const QString& written, const QString& goldenName)
{
    QString text = readCrLfText(written);
    // The creation time differs on every run and would fail every comparison. The multiline option
    // lets ^ and $ match at each line; without it the pattern would have to match the entire text.
    text.replace(QRegularExpression(QStringLiteral("^; Created:   .*$"), QRegularExpression::MultilineOption),
                 QStringLiteral("; Created:   <date and time>"));
    QFile golden(kGoldenFolder + goldenName);
    // Being set is enough, whatever the value, so even 0 starts an update. The function then
    // returns before comparing, and a passing run in this mode says nothing about the output.
    if (qEnvironmentVariableIsSet("PHON_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(text.toLatin1());
        return;
    }
    // Opened without text conversion, so the stored files need plain line feeds. A checkout that
    // turns them into CR LF makes the comparison fail on every platform.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << goldenName.toStdString();
    // Compared as standard strings, for which the test library prints a line-by-line difference
    // when they do not match.
    EXPECT_EQ(QString::fromLatin1(golden.readAll()).toStdString(), text.toStdString()) << goldenName.toStdString();
}

TEST_P(LinkableModuleGolden, WritesTheSourceIncludeAndHeaderFiles)
{
    const GoldenCase& c = GetParam();
    SoundTableProject p(c.projectName, c.symbol);
    // Has to run before the first writer, since all three take the sounds and options from
    // p.state.
    c.setUp(p);
    const QString source = p.bin(QStringLiteral("TEMP.MCA"));
    // Named after the project, while the stored file is named after the row: MY PROJECT.INC is
    // compared with blank_in_name.INC.
    const QString include = p.project(c.projectName + QStringLiteral(".INC"));
    const QString header = p.project(c.projectName + QStringLiteral(".H"));
    ASSERT_EQ(p.told(WriteSoundTableSource(p.state, p.run, source)), WriteEnd::Written)
        << p.log.join('\n').toStdString();
    ASSERT_EQ(p.told(WriteSoundTableInclude(p.state, p.run, include)), WriteEnd::Written);
    ASSERT_EQ(p.told(WriteSoundTableHeader(p.state, p.run, header)), WriteEnd::Written);
    EXPECT_TRUE(p.ui.messages().empty());
    const QString name = QString::fromLatin1(c.name);
    compareWithGolden(source, name + QStringLiteral(".MCA"));
    compareWithGolden(include, name + QStringLiteral(".INC"));
    compareWithGolden(header, name + QStringLiteral(".H"));
}

INSTANTIATE_TEST_SUITE_P(
    Builds, LinkableModuleGolden,
    ::testing::Values(
        GoldenCase{"const_two_sounds",
                   [](SoundTableProject& p) {
                       // The two sounds differ in compression type and in the prefix of their
                       // data, so the source has to serve two types in one build.
                       p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
                       p.addSound(SoundSpeech, QStringLiteral("B"),
                                  SoundTableProject::speechData(QStringLiteral("KZL_")), QStringLiteral("KZL"));
                   }},
        GoldenCase{"data_absolute",
                   [](SoundTableProject& p) {
                       // DATA with DataRSEG left as it is, and all the optional blocks switched on
                       // with counts of their own. The data_relocatable row repeats this with
                       // DataRSEG on and leaves both counts at their initial values.
                       SetBuildOption(p.state.Project, &BuildSettings::AddressSpace, QStringLiteral("DATA"));
                       SetBuildOption(p.state.Project, &BuildSettings::IncludeReserve, kFlagTrue);
                       SetBuildOption(p.state.Project, &BuildSettings::NumReserve, 4);
                       SetBuildOption(p.state.Project, &BuildSettings::IncludeTemplates, kFlagTrue);
                       SetBuildOption(p.state.Project, &BuildSettings::NumTemplates, 31);
                       SetBuildOption(p.state.Project, &BuildSettings::IncludeMessaging, kFlagTrue);
                       SetBuildOption(p.state.Project, &BuildSettings::AlignSize, 256);
                       p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
                       // The label has 22 characters, more than the 19 its own text mentions, so
                       // it shows how the columns come out when a label is too long for them. Its
                       // two-line comment shows how a note of several lines is carried over.
                       p.addSound(SoundSpeech, QStringLiteral("A_LABEL_LONGER_THAN_19"),
                                  SoundTableProject::speechData())
                           ->Comment = QStringLiteral("# first note\r\n# second note\r\n");
                   }},
        GoldenCase{"data_relocatable",
                   [](SoundTableProject& p) {
                       SetBuildOption(p.state.Project, &BuildSettings::AddressSpace, QStringLiteral("DATA"));
                       SetBuildOption(p.state.Project, &BuildSettings::DataRSEG, kFlagTrue);
                       SetBuildOption(p.state.Project, &BuildSettings::IncludeReserve, kFlagTrue);
                       SetBuildOption(p.state.Project, &BuildSettings::IncludeTemplates, kFlagTrue);
                       SetBuildOption(p.state.Project, &BuildSettings::IncludeMessaging, kFlagTrue);
                       SetBuildOption(p.state.Project, &BuildSettings::AlignSize, 256);
                       p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
                   }},
        GoldenCase{"ndata",
                   [](SoundTableProject& p) {
                       SetBuildOption(p.state.Project, &BuildSettings::AddressSpace, QStringLiteral("NDATA"));
                       SetBuildOption(p.state.Project, &BuildSettings::IncludeReserve, kFlagTrue);
                       // The reserve block is switched on but has a count of zero, the edge case
                       // between a block with entries and no block.
                       SetBuildOption(p.state.Project, &BuildSettings::NumReserve, 0);
                       p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
                       addMusic(p);
                   }},
        GoldenCase{"fdata",
                   [](SoundTableProject& p) {
                       SetBuildOption(p.state.Project, &BuildSettings::AddressSpace, QStringLiteral("FDATA"));
                       SetBuildOption(p.state.Project, &BuildSettings::DataRSEG, kFlagTrue);
                       p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
                       p.addSound(SoundVoiceOver, QStringLiteral("V"), voiceOverData(), QStringLiteral("4-BIT LA"));
                   }},
        GoldenCase{"top_down",
                   [](SoundTableProject& p) {
                       SetBuildOption(p.state.Project, &BuildSettings::TopDown, kFlagTrue);
                       // Given in assembler notation, lower-case digits with a trailing h, as a
                       // user may type it.
                       SetBuildOption(p.state.Project, &BuildSettings::LinkAddressTop, QStringLiteral("3ffffh"));
                       p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
                       addMusic(p);
                   }},
        GoldenCase{"sentence",
                   [](SoundTableProject& p) {
                       p.addSound(SoundSpeech, QStringLiteral("HELLO"), SoundTableProject::speechData());
                       p.addSound(SoundSpeech, QStringLiteral("WORLD"), SoundTableProject::speechData());
                       // The text of the sentence is held in Comment and refers by label to the
                       // two sounds added before it. Its lines vary on purpose: one has no comma
                       // after the number and a # remark, the other has a comma and a ; remark.
                       p.addSound(SoundSentence, QStringLiteral("GREETING"))->Comment =
                           QStringLiteral("$40 HELLO # says hello\r\n$100, WORLD ; not collected\r\n");
                   }},
        GoldenCase{"voice_over",
                   [](SoundTableProject& p) {
                       p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
                       // The same data is added twice under different labels and compression
                       // types, so LOOP is defined by both sounds within one source.
                       p.addSound(SoundVoiceOver, QStringLiteral("ONCE"), voiceOverData(), QStringLiteral("4-BIT NL"));
                       p.addSound(SoundVoiceOver, QStringLiteral("AGAIN"), voiceOverData(), QStringLiteral("8-BIT LE"));
                   }},
        GoldenCase{"midi",
                   [](SoundTableProject& p) {
                       p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
                       addMusic(p);
                   }},
        GoldenCase{
            "blank_in_name",
            [](SoundTableProject& p) { p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData()); },
            QStringLiteral("MY PROJECT"), QStringLiteral("MY_PROJECT")}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
