#include "builder/soundtable/LinkableModule.h"

#include "builder/soundtable/EquateLines.h"
#include "builder/soundtable/InstrumentDatabase.h"
#include "builder/soundtable/SoundDataBlocks.h"
#include "builder/soundtable/TextLines.h"
#include "builder/document/BuilderState.h"
#include "builder/document/Helpers.h"
#include "builder/document/Sentences.h"
#include "platform/UserInterface.h"

#include <QDateTime>
#include <QDir>
#include <vector>

namespace {

const QString kBuildErrorTitle = QStringLiteral("Build Error");
// A silence's count is one signed word of the entry.
constexpr qint32 kLongestSilenceUnits = 32767;

bool isDataSpace(const BuilderState& state) { return state.Build.AddressSpace != QLatin1String("CONST"); }

bool isAbsoluteData(const BuilderState& state) { return isDataSpace(state) && !isSet(state.Build.DataRSEG); }

std::vector<int> checkedItems(const BuilderState& state)
{
    std::vector<int> items;
    for (int i = 1; i <= state.SoundList.upperBound(); ++i)
        if (isSet(state.SoundList[i].Checked))
            items.push_back(i);
    return items;
}

// The symbol of a sound in the generated texts; sentences have none.
QString soundSymbol(const SoundEntry& sound)
{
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
bool labelsFitSymbols(const BuilderState& state, platform::UserInterface& ui, const std::vector<int>& items)
{
    for (int index : items) {
        const QString& label = state.SoundList[index].LabelName;
        if (label.isEmpty() || !IsValidLabel(label)) {
            ui.message(kBuildErrorTitle,
                       QStringLiteral("Error: the label of sound %1 is not valid: a label holds only letters, digits "
                                      "and \"_\".")
                           .arg(DisplayLabel(state, index)),
                       platform::MessageIcon::Critical);
            return false;
        }
    }
    return true;
}

// The checked MIDI and voice-over sounds also tell the source what it carries, whatever the run was told.
void noteSoundKinds(const BuilderState& state, BuildRun& run, const std::vector<int>& items)
{
    for (int index : items) {
        run.HasMidi = run.HasMidi || state.SoundList[index].Type == SoundMidi;
        run.HasVoiceOver = run.HasVoiceOver || state.SoundList[index].Type == SoundVoiceOver;
    }
}

BuildWriteResult writeFailed(BuildRun& run, const QString& path, const TextLineWriter& out)
{
    run.appendLog(QStringLiteral("Error: unable to write %1: %2").arg(QDir::toNativeSeparators(path), out.error()));
    return BuildWriteResult::Failed;
}

// The table entry of a checked item: its kind byte and address for each sound it plays, then the end
// byte. False after a message (a sentence that does not expand for the build).
bool emitTableEntry(BuilderState& state, platform::UserInterface& ui, int index, TextLineWriter& out)
{
    const SoundEntry& sound = state.SoundList[index];
    out.line(QStringLiteral("sen_%1:").arg(sound.LabelName));
    switch (sound.Type) {
    case SoundSpeech:
        out.lines({QStringLiteral("    .dcb 1"), QStringLiteral("    .dcd KZ_") + sound.LabelName});
        break;
    case SoundMidi:
        out.lines({QStringLiteral("    .dcb 2"), QStringLiteral("    .dcd MID_") + sound.LabelName});
        break;
    case SoundVoiceOver:
        out.line(sound.CmpType.endsWith(QLatin1String("NL")) ? QStringLiteral("    .dcb 3")
                                                             : QStringLiteral("    .dcb 4"));
        out.line(QStringLiteral("    .dcd VOM_") + sound.LabelName);
        break;
    case SoundSentence: {
        QStringList tokens;
        ResetSentenceState(state);
        if (!ExpandSentence(state, ui, tokens, index, SentenceMode::Build))
            return false;
        for (const QString& token : tokens) {
            if (token.isEmpty())
                continue;
            if (token.startsWith(QLatin1Char('$'))) {
                const qint64 units = token.mid(1).toLongLong();
                if (units > kLongestSilenceUnits) {
                    ui.message(kBuildErrorTitle,
                               QStringLiteral("Error: a silence of sentence %1 is longer than %2 ms!")
                                   .arg(DisplayLabel(state, index))
                                   .arg(kLongestSilenceUnits * 8),
                               platform::MessageIcon::Critical);
                    return false;
                }
                out.line(QStringLiteral("    .dcb 0"));
                out.line(QStringLiteral("    .dcw %1  ; sil %2 msec").arg(units).arg(units * 8));
            } else {
                out.line(QStringLiteral("    .dcb 1"));
                out.line(QStringLiteral("    .dcd KZ_") + state.SoundList[token.toInt()].LabelName);
            }
        }
        break;
    }
    default:
        break;
    }
    out.line(QStringLiteral("    .dcb 255"));
    return true;
}

// A numbered line of the include or header file, with the sound's explanatory texts beside it.
}  // namespace

BuildWriteResult WriteSoundTableSource(BuilderState& state, BuildRun& run, platform::UserInterface& ui,
                                       const QString& path)
{
    const std::vector<int> items = checkedItems(state);
    if (!labelsFitSymbols(state, ui, items))
        return BuildWriteResult::Failed;
    noteSoundKinds(state, run, items);
    TextLineWriter out;
    if (!out.open(path))
        return BuildWriteResult::CannotCreate;

    const BuildSettings& build = state.Build;
    const QString& sym = run.symbol;
    const QString table = QStringLiteral("SNDTBL_") + sym;
    const QString dashes = QLatin1Char(';') + QString(38, QLatin1Char('-'));
    out.line(dashes);
    out.line(QStringLiteral("; Project:   ") + run.name);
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
    for (int index : items) {
        const QString symbol = soundSymbol(state.SoundList[index]);
        if (!symbol.isEmpty())
            out.lines({QStringLiteral("    .PUBLIC ") + symbol, QStringLiteral("    .TYPE %1 (.NOCHECK)").arg(symbol)});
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
    if (!isDataSpace(state)) {
        out.line(QStringLiteral("    .RSEG SegSNDTBL_%1, const").arg(sym));
    } else if (isSet(build.DataRSEG)) {
        out.line(QStringLiteral("    .RSEG SegSNDTBL_%1, data").arg(sym));
    } else {
        out.lines({QStringLiteral("    .ASEG SegSNDTBL_%1, data").arg(sym), QString()});
        if (isSet(build.IncludeReserve) && build.NumReserve != 0)
            out.lines({QStringLiteral("RESERVED_PAGES = %1").arg(build.NumReserve),
                       QStringLiteral("    .ORG RESERVED_PAGES * 256")});
        else
            out.line(QStringLiteral("    .ORG 0"));
    }
    out.line();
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
    for (int index : items)
        out.line(QStringLiteral("    .dcw sen_%1 - %2").arg(state.SoundList[index].LabelName, table));
    if (run.HasMidi)
        out.line(QStringLiteral("    .dcw MIDTBL_%1   ; near pointer to MIDI instrument database").arg(sym));
    out.line();
    for (int index : items)
        if (!emitTableEntry(state, ui, index, out))
            return BuildWriteResult::Failed;

    SourceWriting writing{state, run, ui, out};
    int failedSounds = 0;
    // Every speech sound gets a segment of its own, however many there are.
    int segment = 0;
    for (int index : items) {
        const qint16 type = state.SoundList[index].Type;
        if (type == SoundSpeech)
            failedSounds += EmitSpeechSound(writing, index, segment++) ? 0 : 1;
        else if (type == SoundMidi)
            failedSounds += EmitMidiSound(writing, index) ? 0 : 1;
    }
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
    if (isDataSpace(state))
        out.line(table + QStringLiteral("_END:"));
    if (run.HasVoiceOver) {
        out.line();
        for (int index : items)
            if (state.SoundList[index].Type == SoundVoiceOver)
                failedSounds += EmitVoiceOverSound(writing, index) ? 0 : 1;
    }
    // An object module made from partial data would look like a good build.
    if (failedSounds > 0) {
        run.appendLog(QStringLiteral("Error: the data of %1 sound(s) could not be written; nothing is assembled.")
                          .arg(failedSounds));
        out.close();
        return BuildWriteResult::Failed;
    }
    if (run.HasMidi) {
        if (!WriteInstrumentDatabase(state, run, ui, out)) {
            out.close();
            return BuildWriteResult::Failed;
        }
    } else {
        out.lines({QString(), QStringLiteral(".end")});
    }
    if (!out.close())
        return writeFailed(run, path, out);
    return BuildWriteResult::Written;
}

BuildWriteResult WriteSoundTableInclude(BuilderState& state, BuildRun& run, platform::UserInterface& ui,
                                        const QString& path)
{
    run.appendLog(QStringLiteral("    creating %1.INC ...").arg(run.name));
    const std::vector<int> items = checkedItems(state);
    if (!labelsFitSymbols(state, ui, items))
        return BuildWriteResult::Failed;
    noteSoundKinds(state, run, items);
    TextLineWriter out;
    if (!out.open(path))
        return BuildWriteResult::CannotCreate;

    const BuildSettings& build = state.Build;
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
    if (run.HasMidi)
        out.lines({QStringLiteral("; external declaration of MIDI instrument table:"), QString(),
                   QStringLiteral("    .EXTRN (const) MIDTBL_") + run.symbol});
    out.lines({QString(), QString()});
    out.lines({QStringLiteral("; external declarations of addresses of sounds for direct access:"), QString()});
    for (int index : items)
        if (state.SoundList[index].Type == SoundSpeech)
            out.line(QStringLiteral("    .EXTRN %1 KZ_%2").arg(space, state.SoundList[index].LabelName));
    out.line();
    if (run.HasMidi) {
        for (int index : items)
            if (state.SoundList[index].Type == SoundMidi)
                out.line(QStringLiteral("    .EXTRN %1 MID_%2").arg(space, state.SoundList[index].LabelName));
        out.line();
    }
    if (run.HasVoiceOver) {
        for (int index : items)
            if (state.SoundList[index].Type == SoundVoiceOver)
                out.line(QStringLiteral("    .EXTRN (const) VOM_") + state.SoundList[index].LabelName);
        out.line();
    }
    out.line();
    out.lines({QStringLiteral("; equates defining sounds as entries in the sound table:"), QString()});
    int number = 0;
    for (int index : items) {
        const QString equate = (QStringLiteral("SND_") + state.SoundList[index].LabelName).leftJustified(kEquateWidth)
                               + QStringLiteral(" .EQU %1").arg(++number);
        WriteWithExplanatoryTexts(state, index, equate, kIncludeCommentColumn, QStringLiteral(";"), out);
    }
    out.line();
    if (!out.close())
        return writeFailed(run, path, out);
    return BuildWriteResult::Written;
}

BuildWriteResult WriteSoundTableHeader(BuilderState& state, BuildRun& run, platform::UserInterface& ui,
                                       const QString& path)
{
    run.appendLog(QStringLiteral("    creating %1.H ...").arg(run.name));
    const std::vector<int> items = checkedItems(state);
    if (!labelsFitSymbols(state, ui, items))
        return BuildWriteResult::Failed;
    noteSoundKinds(state, run, items);
    TextLineWriter out;
    if (!out.open(path))
        return BuildWriteResult::CannotCreate;

    const BuildSettings& build = state.Build;
    const QString table = QStringLiteral("SNDTBL_") + run.symbol;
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
    if (run.HasMidi)
        out.lines({QStringLiteral("// external declaration of MIDI instrument database:"), QString(),
                   QStringLiteral("extern near cdata MIDTBL_%1;").arg(run.symbol), QString()});
    out.lines({QStringLiteral("// external declarations of addresses of sounds for direct access:"), QString()});
    for (int index : items)
        if (state.SoundList[index].Type == SoundSpeech)
            out.line(declaration + QStringLiteral("KZ_%1;").arg(state.SoundList[index].LabelName));
    if (run.HasMidi) {
        out.line();
        for (int index : items)
            if (state.SoundList[index].Type == SoundMidi)
                out.line(declaration + QStringLiteral("MID_%1;").arg(state.SoundList[index].LabelName));
    }
    if (run.HasVoiceOver) {
        out.line();
        for (int index : items)
            if (state.SoundList[index].Type == SoundVoiceOver)
                out.line(QStringLiteral("extern far cdata VOM_%1;").arg(state.SoundList[index].LabelName));
    }
    out.line();
    out.lines({QStringLiteral("// constants defining sounds as entries in the sound table:"), QString()});
    int number = 0;
    for (int index : items) {
        const QString define =
            (QStringLiteral("#define SND_") + state.SoundList[index].LabelName).leftJustified(kDefineWidth)
            + QStringLiteral(" %1").arg(++number);
        WriteWithExplanatoryTexts(state, index, define, kHeaderCommentColumn, QStringLiteral("//"), out);
    }
    out.line();
    if (!out.close())
        return writeFailed(run, path, out);
    return BuildWriteResult::Written;
}
