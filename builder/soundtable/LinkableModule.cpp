/*
 * Writes the assembly source of a sound table, and the include and header files that declare its
 * symbols and number its entries. The three outputs share the checked sounds in list order, so a
 * sound's number, its offset word in the table and its declaration agree. Labels are checked
 * before a line is made. The source then goes out in a fixed order: symbols, segment, count and
 * offsets, entries, speech and MIDI data, voice-over data, and the instrument database or end
 * directive. Speech and MIDI data may be built on several threads, each with its own writer and
 * run, and are merged in order afterwards; voice-over data is written straight to the source.
 */
#include "builder/soundtable/LinkableModule.h"

#include "builder/document/BuilderState.h"
#include "builder/document/Helpers.h"
#include "builder/document/Sentences.h"
#include "builder/soundtable/IncludeFiles.h"
#include "builder/soundtable/InstrumentDatabase.h"
#include "builder/soundtable/SoundDataBlocks.h"
#include "builder/soundtable/TextLines.h"

#include <QScopeGuard>
#include <QDateTime>
#include <QDir>
#include <QStringBuilder>
#include <algorithm>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A silence's count is one signed word of the entry.
constexpr qint32 kLongestSilenceUnits = 32767;

// Every address space but the exact text "CONST" counts as a data space, so an unknown or empty
// name takes the data branches too.
bool isDataSpace(const BuilderState& state) { return state.Project.Build().AddressSpace != QLatin1String("CONST"); }

// Data at fixed addresses. Templates, the messaging areas and the alignment padding are written
// only in this case, because they count on the table's segment starting at a known address.
bool isAbsoluteData(const BuilderState& state) { return isDataSpace(state) && !isSet(state.Project.Build().DataRSEG); }

// Returns the indices of the checked sounds in ascending order. The list is counted from 1. The
// position in the result, not the index, decides a sound's number: with sounds 2 and 5 checked,
// they become numbers 1 and 2. Every output has to walk this same order.
std::vector<int> checkedItems(const BuilderState& state)
{
    std::vector<int> items;
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i)
        if (isSet(state.Project.SoundList()[i].Checked))
            items.push_back(i);
    return items;
}

// The symbol of a sound in the generated texts; sentences have none.
QString soundSymbol(const SoundEntry& sound)
{
    // These prefixes have to match the labels the Emit functions define and the names in the table
    // entries and declarations; a prefix changed in one place leaves an undefined symbol.
    switch (sound.Type) {
    case SoundSpeech:
        return QStringLiteral("KZ_") + sound.LabelName;
    case SoundMidi:
        return QStringLiteral("MID_") + sound.LabelName;
    case SoundVoiceOver:
        return QStringLiteral("VOM_") + sound.LabelName;
    default:
        return QString();
    }
}

// The project file is plain text that can be edited by hand: a label goes into the generated texts only
// when it is a plain symbol, so it cannot carry a directive or a linker option with it.
platform::Status labelsFitSymbols(const BuilderState& state, const std::vector<int>& items)
{
    for (int index : items) {
        const QString& label = state.Project.SoundList()[index].LabelName;
        // The first bad label stops the check, so one message is given even when several labels
        // are wrong.
        if (label.isEmpty() || !IsValidLabel(label))
            return BuildError(QStringLiteral("Error: the label of sound %1 is not valid: a label holds only letters, "
                                             "digits and \"_\".")
                                  .arg(DisplayLabel(state, index)));
    }
    return {};
}

// The checked MIDI and voice-over sounds also tell the source what it carries, whatever the run was told.
void noteSoundKinds(const BuilderState& state, BuildRun& run, const std::vector<int>& items)
{
    for (int index : items) {
        // The flags are only ever raised: one that the caller has set stays set even when no
        // checked sound is of that kind, and the table then still carries its MIDI pointer.
        run.HasMidi = run.HasMidi || state.Project.SoundList()[index].Type == SoundMidi;
        run.HasVoiceOver = run.HasVoiceOver || state.Project.SoundList()[index].Type == SoundVoiceOver;
    }
}

// The table entry of a checked item: its kind byte and address for each sound it plays, then the end
// byte. Fails for a sentence that does not expand for the build.
platform::Status emitTableEntry(BuilderState& state, int index, TextLineWriter& out)
{
    const SoundEntry& sound = state.Project.SoundList()[index];
    out.line(QStringLiteral("sen_") % sound.LabelName % QLatin1Char(':'));
    switch (sound.Type) {
    case SoundSpeech:
        out.lines({QStringLiteral("    .dcb 1"), QStringLiteral("    .dcd KZ_") + sound.LabelName});
        break;
    case SoundMidi:
        out.lines({QStringLiteral("    .dcb 2"), QStringLiteral("    .dcd MID_") + sound.LabelName});
        break;
    case SoundVoiceOver:
        // A voice-over sound's kind byte depends on its compression name: one ending in "NL" gives
        // 3, any other gives 4.
        out.line(sound.CmpType.endsWith(QLatin1String("NL")) ? QStringLiteral("    .dcb 3")
                                                             : QStringLiteral("    .dcb 4"));
        out.line(QStringLiteral("    .dcd VOM_") + sound.LabelName);
        break;
    case SoundSentence: {
        // The sentence state is reset before each expansion, so what an earlier sentence left
        // there does not carry into this one.
        ResetSentenceState(state);
        const platform::Result<QStringList> tokens = ExpandSentence(state, index, SentenceMode::Build);
        if (!tokens)
            return tokens.failure();
        for (const QString& token : *tokens) {
            if (token.isEmpty())
                continue;
            // A token is either "$" and a count of 8 ms units, or the list index of a speech
            // sound. "$125" becomes kind byte 0 and the word 125, commented as 1000 msec; "7"
            // becomes kind byte 1 and the address of sound 7.
            if (token.startsWith(QLatin1Char('$'))) {
                // The count is read as 64 bits so that a large one reaches the limit check below
                // intact instead of wrapping into a valid word.
                const qint64 units = token.mid(1).toLongLong();
                // The longest silence that passes is 32767 units, which the message gives as
                // 262136 ms.
                if (units > kLongestSilenceUnits)
                    return BuildError(QStringLiteral("Error: a silence of sentence %1 is longer than %2 ms!")
                                          .arg(DisplayLabel(state, index))
                                          .arg(kLongestSilenceUnits * 8));
                out.line(QStringLiteral("    .dcb 0"));
                out.line(QStringLiteral("    .dcw %1  ; sil %2 msec").arg(units).arg(units * 8));
            } else {
                out.line(QStringLiteral("    .dcb 1"));
                out.line(QStringLiteral("    .dcd KZ_") + state.Project.SoundList()[token.toInt()].LabelName);
            }
        }
        break;
    }
    default:
        break;
    }
    // Each entry gets this end byte, whatever the sound's type, because a sentence's entry has no
    // length of its own.
    out.line(QStringLiteral("    .dcb 255"));
    return {};
}

// The data blocks of a run of speech and MIDI sounds, made apart from the source: its lines, the sounds that
// failed in their order, and the method tags it met.
struct SoundDataPart {
    // Each part has its own writer, run and settings, so the threads share nothing they write to.
    // The caller joins the texts and flags afterwards.
    TextLineWriter out;
    BuildRun run;
    BuildSettings settings;
    std::vector<platform::Status> failures;
};

// A list is split only once it holds two full parts: 799 sounds stay on the calling thread, 800
// may make two parts.
constexpr std::size_t kSoundsPerDataPart = 400;
// Reading the files is most of the work: a part per core, up to eight.
constexpr std::size_t kMostDataParts = 8;

// Most of a large source is its sounds' data, read from a file each: a long list is made in parts on threads
// of their own, each part only reading files and the project, and the parts come back in order.
std::vector<SoundDataPart> writeSoundData(const BuilderState& state, const BuildRun& run, const std::vector<int>& items)
{
    // The standard library may report 0 cores when it cannot tell; the lower bound of 1 keeps the
    // next clamp's range valid.
    const std::size_t mostParts = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostDataParts);
    // With eight cores, 1000 sounds give 2 parts, and 5000 sounds give 12, cut to 8. An empty list
    // still gives one part, which writes nothing.
    const std::size_t partCount = std::clamp<std::size_t>(items.size() / kSoundsPerDataPart, 1, mostParts);
    std::vector<SoundDataPart> parts(partCount);
    // Every speech sound gets a segment of its own, however many there are.
    std::vector<int> segments;
    // Segment numbers are fixed before the threads start, as a counter shared between parts would
    // depend on their timing. For speech, MIDI, speech the numbers are 0, 1, 1; the MIDI sound's
    // number is not used, since its segment is named after its label.
    segments.reserve(items.size());
    int segment = 0;
    for (int index : items) {
        segments.push_back(segment);
        segment += state.Project.SoundList()[index].Type == SoundSpeech ? 1 : 0;
    }
    // Runs on several threads at once. It may write only to its own element of `parts`, whose size
    // is already fixed, and must only read `state` and `run`.
    const auto writePart = [&](std::size_t part) {
        SoundDataPart& into = parts[part];
        into.run.name = run.name;
        into.run.symbol = run.symbol;
        into.run.projectFolder = run.projectFolder;
        into.run.binFolder = run.binFolder;
        into.settings = state.Project.Build();
        // The copied project flags are cleared, so a flag that is set afterwards means that this
        // part itself met the tag.
        into.settings.UseKZL = kFlagFalse;
        into.settings.UseKZW = kFlagFalse;
        SourceWriting writing{state, into.run, into.settings, into.out};
        // The bounds are computed so that each part ends where the next begins: 1001 sounds in 2
        // parts give positions 0 to 499 and 500 to 1000. No sound is left out or written twice
        // when the division has a remainder.
        for (std::size_t item = items.size() * part / partCount; item < items.size() * (part + 1) / partCount; ++item) {
            const int index = items[item];
            const qint16 type = state.Project.SoundList()[index].Type;
            // Stays a success for voice-over sounds and sentences. Voice-over data is written
            // later by the caller, and a sentence has no data beyond its table entry.
            platform::Status block;
            if (type == SoundSpeech)
                block = EmitSpeechSound(writing, index, segments[item]);
            else if (type == SoundMidi)
                block = EmitMidiSound(writing, index);
            // Failures are kept rather than reported here, so the log follows the list's order and
            // is written from one thread.
            if (!block)
                into.failures.push_back(std::move(block));
        }
    };
    std::vector<std::future<void>> beside;
    for (std::size_t part = 1; part < partCount; ++part)
        beside.push_back(RunBeside([&writePart, part] { writePart(part); }));
    // The calling thread does the first part itself, so a short list starts no thread.
    writePart(0);
    // Waits for every part. The threads hold references to this function's locals, so it must not
    // return before they are done.
    for (auto& part : beside)
        part.get();
    return parts;
}

// Declares for assembler sources the symbols that `WriteSoundTableSource` makes public. Conditions
// and memory spaces here have to follow that function, or the linker meets names or types that do
// not match.
void includeDeclarations(const BuilderState& state, const BuildRun& run, const std::vector<int>& items,
                         TextLineWriter& out)
{
    const BuildSettings& build = state.Project.Build();
    const QString table = QStringLiteral("SNDTBL_") + run.symbol;
    const QString space = isDataSpace(state) ? QStringLiteral("(data)") : QStringLiteral("(const)");
    if (isAbsoluteData(state) && isSet(build.IncludeTemplates))
        out.lines({QStringLiteral("; start of templates area (%1 * 256 bytes)").arg(build.NumTemplates), QString(),
                   QStringLiteral("    .EXTRN (data) TEMPLATES"), QString()});
    out.lines({QStringLiteral("; external declaration of sound table:"), QString()});
    if (isDataSpace(state))
        out.lines({QStringLiteral("    .EXTRN (data) ") + table,
                   QStringLiteral("    .EXTRN (data) %1_END  ; first byte after end of speech data").arg(table),
                   QString()});
    else
        out.lines({QStringLiteral("    .EXTRN (const) ") + table, QString()});
    // The instrument table is declared in constant space even when the sounds are in a data space.
    if (run.HasMidi)
        out.lines({QStringLiteral("; external declaration of MIDI instrument table:"), QString(),
                   QStringLiteral("    .EXTRN (const) MIDTBL_") + run.symbol});
    out.lines({QString(), QString()});
    out.lines({QStringLiteral("; external declarations of addresses of sounds for direct access:"), QString()});
    for (int index : items)
        if (state.Project.SoundList()[index].Type == SoundSpeech)
            out.line(QStringLiteral("    .EXTRN ") % space % QStringLiteral(" KZ_") % state.Project.SoundList()[index].LabelName);
    out.line();
    if (run.HasMidi) {
        for (int index : items)
            if (state.Project.SoundList()[index].Type == SoundMidi)
                out.line(QStringLiteral("    .EXTRN %1 MID_%2").arg(space, state.Project.SoundList()[index].LabelName));
        out.line();
    }
    // Voice-over sounds are always declared constant, since `EmitVoiceOverSound` puts each in a
    // const segment whatever the address space of the build.
    if (run.HasVoiceOver) {
        for (int index : items)
            if (state.Project.SoundList()[index].Type == SoundVoiceOver)
                out.line(QStringLiteral("    .EXTRN (const) VOM_") + state.Project.SoundList()[index].LabelName);
        out.line();
    }
    out.line();
}

// The C counterpart of `includeDeclarations`: the same symbols under the same conditions, so a
// change to one is needed in the other.
void headerDeclarations(const BuilderState& state, const BuildRun& run, const std::vector<int>& items,
                        TextLineWriter& out)
{
    const BuildSettings& build = state.Project.Build();
    const QString table = QStringLiteral("SNDTBL_") + run.symbol;
    // The C keyword is the address space in lower case: NDATA gives "extern ndata KZ_x;", while
    // CONST gives "extern far cdata KZ_x;".
    const QString space = build.AddressSpace.toLower();
    // A data-space symbol is declared in its space, a CONST one as far constant data.
    const QString declaration =
        isDataSpace(state) ? QStringLiteral("extern ") + space + QLatin1Char(' ') : QStringLiteral("extern far cdata ");
    if (isAbsoluteData(state) && isSet(build.IncludeTemplates))
        out.lines({QStringLiteral("// start of templates area (%1 * 256 bytes)").arg(build.NumTemplates), QString(),
                   QStringLiteral("extern %1 TEMPLATES;").arg(space), QString()});
    out.lines({QStringLiteral("// external declaration of sound table:"), QString()});
    if (isDataSpace(state))
        out.lines({QStringLiteral("extern %1 %2;").arg(space, table),
                   QStringLiteral("extern %1 %2_END;  // first byte after end of speech data").arg(space, table)});
    else
        out.line(QStringLiteral("extern far cdata %1;").arg(table));
    out.line();
    // Declared near, unlike the sound data, because the table holds the database's address as a
    // single word.
    if (run.HasMidi)
        out.lines({QStringLiteral("// external declaration of MIDI instrument database:"), QString(),
                   QStringLiteral("extern near cdata MIDTBL_%1;").arg(run.symbol), QString()});
    out.lines({QStringLiteral("// external declarations of addresses of sounds for direct access:"), QString()});
    for (int index : items)
        if (state.Project.SoundList()[index].Type == SoundSpeech)
            out.line(declaration % QStringLiteral("KZ_") % state.Project.SoundList()[index].LabelName % QLatin1Char(';'));
    if (run.HasMidi) {
        out.line();
        for (int index : items)
            if (state.Project.SoundList()[index].Type == SoundMidi)
                out.line(declaration + QStringLiteral("MID_%1;").arg(state.Project.SoundList()[index].LabelName));
    }
    if (run.HasVoiceOver) {
        out.line();
        for (int index : items)
            if (state.Project.SoundList()[index].Type == SoundVoiceOver)
                out.line(QStringLiteral("extern far cdata VOM_%1;").arg(state.Project.SoundList()[index].LabelName));
    }
    out.line();
}

// What the include and header of the linkable build differ in besides the syntax of their constants.
struct DeclarationFile {
    // Held by reference, so the syntax object has to live as long as this description.
    const ConstantSyntax& syntax;
    // Writes the declarations that stand before the constants, in the language of the file.
    void (*declare)(const BuilderState&, const BuildRun&, const std::vector<int>&, TextLineWriter&);
    QString constantsHeading;
};

const DeclarationFile kIncludeDeclarations{kIncludeSyntax, includeDeclarations,
                                           QStringLiteral("; equates defining sounds as entries in the sound table:")};
const DeclarationFile kHeaderDeclarations{
    kHeaderSyntax, headerDeclarations, QStringLiteral("// constants defining sounds as entries in the sound table:")};

// The external declarations of the table and its sounds, then a constant for each sound's entry.
SoundTableText makeSoundTableText(const BuilderState& state, BuildRun run, const DeclarationFile& file)
{
    // Shared with the returned text, which keeps the writer alive after this function ends; lines
    // added through `out` therefore appear in the result.
    const auto lines = std::make_shared<TextLineWriter>();
    SoundTableText text{{}, lines, file.syntax.extension};
    const std::vector<int> items = checkedItems(state);
    // A bad label gives a text with no lines and the error in `made`; callers have to look at
    // `made` before they use the lines.
    if (platform::Status labels = labelsFitSymbols(state, items); !labels) {
        text.made = labels;
        return text;
    }
    // `run` is a copy here, so these flags steer the declarations but do not reach the caller's
    // run.
    noteSoundKinds(state, run, items);
    TextLineWriter& out = *lines;
    file.declare(state, run, items, out);
    out.lines({file.constantsHeading, QString()});
    // Numbers start at 1 because word 0 of the table is the count: the constant of a sound is also
    // the position of its offset word. The second checked sound gets 2, and its offset is word 2.
    int number = 0;
    for (int index : items)
        WriteWithExplanatoryTexts(
            state, index, file.syntax.constantLine(QStringLiteral("SND_") + state.Project.SoundList()[index].LabelName, ++number),
            file.syntax, out);
    out.line();
    return text;
}

}  // namespace

// Needs the project's sound data already encoded, as the blocks are copied from the encoder's
// files. The steps follow the layout of the module, and several labels take their address from
// where they are written, so their order matters.
platform::Status WriteSoundTableSource(BuilderState& state, BuildRun& run, const QString& path)
{
    const std::vector<int> items = checkedItems(state);
    // Checked before the output is opened, so a refused label does not touch an existing file at
    // `path`.
    if (platform::Status labels = labelsFitSymbols(state, items); !labels)
        return labels;
    noteSoundKinds(state, run, items);
    TextLineWriter out;
    if (!out.open(path))
        return OutputNotCreated(path, kBuildCannotCreate);

    const BuildSettings& build = state.Project.Build();
    const QString& sym = run.symbol;
    const QString table = QStringLiteral("SNDTBL_") + sym;
    const QString dashes = QLatin1Char(';') + QString(38, QLatin1Char('-'));
    out.line(dashes);
    out.line(QStringLiteral("; Project:   ") + CommentText(run.name));
    out.line(QStringLiteral("; Created:   ") + BuildDateTimeText(QDateTime::currentDateTime()));
    out.line(
        QStringLiteral("; PH4:     %1.%2.%3").arg(PHON_VERSION_MAJOR).arg(PHON_VERSION_MINOR).arg(PHON_VERSION_PATCH));
    out.lines({dashes, QString()});
    out.line(QStringLiteral("    .PMODULE KZ_%1_MOD").arg(sym));
    out.lines({QStringLiteral("    .PUBLIC ") + table, QStringLiteral("    .TYPE %1 (.NOCHECK)").arg(table)});
    if (isDataSpace(state))
        out.lines({QStringLiteral("    .PUBLIC %1_END").arg(table),
                   QStringLiteral("    .TYPE %1_END (.NOCHECK)").arg(table)});
    out.line();
    // Sentences have an empty symbol and are skipped: they are reached through the table, not by
    // an address of their own.
    for (int index : items) {
        const QString symbol = soundSymbol(state.Project.SoundList()[index]);
        if (!symbol.isEmpty())
            out.lines({QStringLiteral("    .PUBLIC ") % symbol,
                       QStringLiteral("    .TYPE ") % symbol % QStringLiteral(" (.NOCHECK)")});
    }
    out.line();
    if (isAbsoluteData(state) && isSet(build.IncludeTemplates))
        out.lines(
            {QStringLiteral("    .PUBLIC TEMPLATES"), QStringLiteral("    .TYPE TEMPLATES(.NOCHECK)"), QString()});
    if (isAbsoluteData(state) && isSet(build.IncludeMessaging))
        out.lines({QStringLiteral("    .PUBLIC flashFat"), QStringLiteral("    .TYPE flashFat(.NOCHECK)"),
                   QStringLiteral("    .PUBLIC flashDir"), QStringLiteral("    .TYPE flashDir(.NOCHECK)"),
                   QStringLiteral("    .PUBLIC flashMessages"), QStringLiteral("    .TYPE flashMessages(.NOCHECK)"),
                   QString()});
    // The segment opened here receives the table and its entries. In a data space the sound data
    // follows in the same segment; in CONST each speech or MIDI sound opens its own.
    if (!isDataSpace(state)) {
        out.line(QStringLiteral("    .RSEG SegSNDTBL_%1, const").arg(sym));
    } else if (isSet(build.DataRSEG)) {
        out.line(QStringLiteral("    .RSEG SegSNDTBL_%1, data").arg(sym));
    } else {
        out.lines({QStringLiteral("    .ASEG SegSNDTBL_%1, data").arg(sym), QString()});
        // Moves the start past the reserved pages of 256 bytes: 4 pages put the first byte at
        // address 1024. A count of 0 takes the plain origin below.
        if (isSet(build.IncludeReserve) && build.NumReserve != 0)
            out.lines({QStringLiteral("RESERVED_PAGES = %1").arg(build.NumReserve),
                       QStringLiteral("    .ORG RESERVED_PAGES * 256")});
        else
            out.line(QStringLiteral("    .ORG 0"));
    }
    out.line();
    // A top-down build gives the linker "<" and the top address, otherwise ">" and the bottom one.
    // `constPlacement` makes the same choice for the sounds' own segments, and the two have to
    // stay alike.
    if (!isDataSpace(state)) {
        if (isSet(build.TopDown))
            out.line(QStringLiteral(".lnkcmd '-S CONST(SegSNDTBL_%1<%2)'").arg(sym, build.LinkAddressTop));
        else
            out.line(QStringLiteral(".lnkcmd '-S CONST(SegSNDTBL_%1>%2)'").arg(sym, build.LinkAddressBottom));
    } else {
        out.line(QStringLiteral(".lnkcmd '-C %1'").arg(build.AddressSpace));
        if (build.AddressSpace == QLatin1String("NDATA"))
            out.line(QStringLiteral(".lnkcmd '-H NDATA(NDA)'"));
        else if (build.AddressSpace == QLatin1String("FDATA"))
            out.line(QStringLiteral(".lnkcmd '-H FDATA(FDA)'"));
    }
    out.line();
    // The templates come before the table, so their size moves the table's address: 2 templates
    // fill 512 bytes with 255.
    if (isAbsoluteData(state) && isSet(build.IncludeTemplates))
        out.lines({QStringLiteral("TEMPLATES:"), QStringLiteral("NUM_TEMPLATES = %1").arg(build.NumTemplates),
                   QStringLiteral("    .rept NUM_TEMPLATES * 256"), QStringLiteral("       .dcb 255"),
                   QStringLiteral("    .endmac"), QString()});
    if (isAbsoluteData(state) && isSet(build.IncludeMessaging))
        out.lines({QStringLiteral("flashDir:"), QStringLiteral("    .rept 1 * 256"), QStringLiteral("       .dcb 255"),
                   QStringLiteral("    .endmac"), QStringLiteral("flashFat:"), QStringLiteral("    .rept 1 * 256"),
                   QStringLiteral("       .dcb 255"), QStringLiteral("    .endmac"), QString()});

    out.line(table + QLatin1Char(':'));
    out.line(QStringLiteral("    .dcw %1   ; number of sounds").arg(items.size()));
    // Each word is the distance from the table's start to the sound's entry, not an address, so it
    // stays right wherever the linker puts the table.
    for (int index : items)
        out.line(QStringLiteral("    .dcw sen_") % state.Project.SoundList()[index].LabelName % QStringLiteral(" - ") % table);
    // Has to follow the last offset directly, since its place is found from the count: with 3
    // sounds it is word 4, at byte 8 of the table.
    if (run.HasMidi)
        out.line(QStringLiteral("    .dcw MIDTBL_%1   ; near pointer to MIDI instrument database").arg(sym));
    out.line();
    // A sentence that cannot be expanded ends the build at once, whereas failures in the sound
    // data below are gathered first.
    for (int index : items)
        if (platform::Status entry = emitTableEntry(state, index, out); !entry)
            return entry;

    int failedSounds = 0;
    // A sound whose data cannot be copied is told; the others are still written.
    const auto count = [&](const platform::Status& block) {
        if (block)
            return;
        run.appendLog(block.error());
        run.reportError(block.failure());
        ++failedSounds;
    };
    const std::vector<SoundDataPart> parts = writeSoundData(state, run, items);
    // The method tags met name the encoders the build needs; the project notes them however the build ends.
    BuildSettings noted = state.Project.Build();
    // Runs on every way out from here on, including the early returns. It reads `noted` by
    // reference when it runs, so it must be declared after `noted` and sees the flags merged
    // below.
    const auto noteEncoders = qScopeGuard([&] { state.Project.noteBuildEncoders(noted.UseKZL, noted.UseKZW); });
    // Parts are taken in list order whichever thread finished first, so the same sounds give the
    // same order of text and messages.
    for (const SoundDataPart& part : parts) {
        out.append(part.out);
        for (const platform::Status& failure : part.failures)
            count(failure);
        run.UsedKZL = run.UsedKZL || part.run.UsedKZL;
        run.UsedKZW = run.UsedKZW || part.run.UsedKZW;
        run.UsedKZH = run.UsedKZH || part.run.UsedKZH;
        run.UsedKZM = run.UsedKZM || part.run.UsedKZM;
        run.UsedPCM = run.UsedPCM || part.run.UsedPCM;
        // A flag can only be added here: encoders the project had noted before this build stay
        // noted even if no part met their tag.
        if (isSet(part.settings.UseKZL))
            noted.UseKZL = kFlagTrue;
        if (isSet(part.settings.UseKZW))
            noted.UseKZW = kFlagTrue;
    }
    // One run serves all voice-over sounds, because its loop label counter has to go on from one
    // sound to the next to keep their labels distinct.
    SourceWriting writing{state, run, noted, out};
    // Pads with 255 up to the next multiple of the align size. With a size of 256 and the position
    // at 1000, the masked value is 232, so 24 bytes bring it to 1024. The mask works only when the
    // size is a power of two.
    if (isAbsoluteData(state)) {
        out.lines(
            {QStringLiteral("ALIGN_SIZE = %1").arg(build.AlignSize), QStringLiteral("ADDRESS_MASK = ALIGN_SIZE - 1"),
             QStringLiteral("CURRENT_ADDRESS_MASKED = $ & ADDRESS_MASK"),
             QStringLiteral("    .if  CURRENT_ADDRESS_MASKED .ne 0"),
             QStringLiteral("       .rept  ALIGN_SIZE - CURRENT_ADDRESS_MASKED"), QStringLiteral("          .dcb 255"),
             QStringLiteral("       .endmac"), QStringLiteral("    .endif")});
        if (isSet(build.IncludeMessaging))
            out.line(QStringLiteral("flashMessages:"));
    }
    // Written after the padding and before the voice-over sounds: those switch to const segments,
    // and a label placed after them would no longer mark the end of the data segment.
    if (isDataSpace(state))
        out.line(table + QStringLiteral("_END:"));
    if (run.HasVoiceOver) {
        out.line();
        for (int index : items)
            if (state.Project.SoundList()[index].Type == SoundVoiceOver)
                count(EmitVoiceOverSound(writing, index));
    }
    // An object module made from partial data would look like a good build.
    if (failedSounds > 0) {
        (void)out.close();  // the failure to tell is the sounds'
        // The code tells the caller that the details are already in the log; this message only
        // sums them up.
        return BuildError(QStringLiteral("Error: the data of %1 sound(s) could not be written; nothing is assembled.")
                              .arg(failedSounds),
                          kBuildLogged);
    }
    // The database has to come last. The end directive is written here only when there is no
    // database to follow.
    if (run.HasMidi) {
        if (platform::Status database = WriteInstrumentDatabase(state, run, out); !database) {
            (void)out.close();  // the failure to tell is the database's
            return database;
        }
    } else {
        out.lines({QString(), QStringLiteral(".end")});
    }
    // Buffered text may reach the disk only on closing, so a full disk can show up here after
    // every line seemed to succeed.
    if (const platform::Status closed = out.close(); !closed)
        return OutputNotWritten(path, closed.error());
    return {};
}

SoundTableText MakeSoundTableInclude(const BuilderState& state, BuildRun run)
{
    return makeSoundTableText(state, std::move(run), kIncludeDeclarations);
}

SoundTableText MakeSoundTableHeader(const BuilderState& state, BuildRun run)
{
    return makeSoundTableText(state, std::move(run), kHeaderDeclarations);
}

// Making the text worked on a copy of `run`, so the sound kinds are noted again in the caller's
// run, and only when the text could be made.
platform::Status WriteSoundTableInclude(BuilderState& state, BuildRun& run, const QString& path)
{
    const SoundTableText text = MakeSoundTableInclude(state, run);
    if (text.made)
        noteSoundKinds(state, run, checkedItems(state));
    return WriteSoundTableText(run, text, path, kBuildCannotCreate);
}

platform::Status WriteSoundTableHeader(BuilderState& state, BuildRun& run, const QString& path)
{
    const SoundTableText text = MakeSoundTableHeader(state, run);
    if (text.made)
        noteSoundKinds(state, run, checkedItems(state));
    return WriteSoundTableText(run, text, path, kBuildCannotCreate);
}
