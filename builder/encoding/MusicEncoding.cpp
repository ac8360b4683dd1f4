#include "builder/encoding/MusicEncoding.h"

#include "builder/document/BuilderView.h"
#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/EncodingDialogs.h"
#include "builder/encoding/InstrumentEditor.h"
#include "builder/encoding/InstrumentList.h"
#include "platform/LineEnd.h"
#include "platform/LongOperation.h"
#include "platform/SaveFile.h"
#include "platform/TextLines.h"
#include "platform/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cmath>
#include <limits>

using platform::MessageIcon;

namespace {

const QString kMidiCopy = QStringLiteral("_tmp.mid");
const QString kMusicOut = QStringLiteral("_tmp.mca");
const QString kMusicLog = QStringLiteral("_tmp.log");
const QString kNoteList = QStringLiteral("_tmp.txt");
const QString kInstrumentList = QStringLiteral("_tmp.lst");
const QString kUsageList = QStringLiteral("_tmp.use");
const QString kBankOut = QStringLiteral("_tmp2.mca");
const QString kSimulatorResponse = QStringLiteral("_tmp.cmd");
const QString kWaveCopy = QStringLiteral("_tmp.wav");
const QString kVoiceOverSimulation = QStringLiteral("_tmp2.wav");
const QString kLabelPlaceholder = QStringLiteral("#label#");
const QString kReportMarker = QStringLiteral("bytes in encoded file");

bool fitsQuotedLine(const QString& text)
{
    return !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

// The work folder of the music programs, which is the current folder while they run. What fails is told in
// the batch log with the program or file and the system's reason.
class MusicWork {
public:
    MusicWork(const QString& binFolder, Flag showWindow, platform::LongOperationMonitor& log)
        : m_bin(binFolder), m_showWindow(showWindow), m_log(log)
    {
    }

    QString path(const QString& name) const { return m_bin + QLatin1Char('/') + name; }
    bool exists(const QString& name) const { return QFile::exists(path(name)); }
    void remove(const QString& name) const { QFile::remove(path(name)); }

    // Runs a program of the bin folder; its output joins the log when `log` is set. The exit code tells
    // nothing: each step is judged by the file it must make. A program that cannot be started is told here.
    void run(const QString& program, const QStringList& arguments, bool log = true) const
    {
        RunBinProgram(m_bin, program, arguments, m_showWindow, m_log, log ? kMusicLog : QString());
    }

    bool writeLines(const QString& name, const QStringList& lines, QIODevice::OpenMode mode = QIODevice::Truncate,
                    QString* reason = nullptr) const
    {
        QFile file(path(name));
        QByteArray text;
        for (const QString& line : lines)
            text += (line + kCrLf).toLocal8Bit();
        // A full disk shows only when the buffer is written out: flush before taking the file as written.
        if (file.open(QIODevice::WriteOnly | mode) && platform::WriteAll(file, text) && platform::FlushAll(file))
            return true;
        if (reason)
            *reason = file.errorString();
        return false;
    }
    // A work file the next program reads; false after an error line naming it.
    bool writeWorkFile(const QString& name, const QStringList& lines) const
    {
        QString reason;
        if (writeLines(name, lines, QIODevice::Truncate, &reason))
            return true;
        m_log.appendErrorLine(QStringLiteral("Error: unable to write %1: %2").arg(path(name), reason));
        return false;
    }
    // `AppendLineToFile` on the run log.
    bool log(const QStringList& lines) const { return writeLines(kMusicLog, lines, QIODevice::Append); }
    bool separator() const { return log({kLogSeparator, QString()}); }

    // `AppendTextFile`: an empty line, then every line of the source.
    bool appendToLog(const QString& source) const
    {
        const platform::Result<QStringList> lines =
            platform::ReadTextLines(path(source), platform::TextDecoding::Local8Bit);
        return lines && log(QStringList{QString()} + *lines);
    }

    // Replaces `target` by a copy of `source`; false after an error line that begins with `what` and names
    // both files and the system's reason.
    bool copy(const QString& what, const QString& source, const QString& target) const
    {
        QString reason;
        if (CopyFileOver(source, target, &reason))
            return true;
        m_log.appendErrorLine(QStringLiteral("Error: cannot copy %1 %2 to %3: %4").arg(what, source, target, reason));
        return false;
    }

private:
    QString m_bin;
    Flag m_showWindow;
    platform::LongOperationMonitor& m_log;
};

qint64 wholeCount(double value)
{
    return qint64(std::clamp(RoundHalfEven(value), qint64(0), std::numeric_limits<qint64>::max() / 2));
}

// Steps 1, 3 and 4 of both encoders: the previous files go, `Version` grows, the derived names are set and
// the work files of the run are deleted. The sound is not current from here on.
void startAttempt(EncodingContext& context, const MusicWork& work, int index, const QStringList& workFiles)
{
    BuilderState& state = context.state;
    SoundEntry& sound = state.SoundList[index];
    if (isSet(sound.CmpCurrent)) {
        for (const QString& old : {sound.CmpName, sound.SimName, sound.LogName}) {
            if (!old.isEmpty())
                QFile::remove(old);
        }
    }
    sound.CmpCurrent = kFlagFalse;
    context.view.refreshSoundRow(index);
    ++sound.Version;
    sound.SimName = ProjectFolders::SimFileName(state, index);
    sound.LogName = ProjectFolders::LogFileName(state, index);
    sound.CmpName = sound.LogName.chopped(3) + QStringLiteral("mca");
    for (const QString& name : {sound.CmpName, sound.SimName, sound.LogName})
        QFile::remove(name);
    for (const QString& name : workFiles)
        work.remove(name);
}

void readReport(SoundEntry& sound, const MusicReport& report)
{
    sound.CmpSize = report.size;
    sound.CmpSeconds = report.seconds;
    sound.CmpBPS = report.bitsPerSecond;
}

void encodingBox(platform::UserInterface& ui, const QString& text)
{
    ui.message(kEncodingMidiTitle, text, MessageIcon::Critical);
}

// The first selected MIDI or voice-over sound, or 0.
int firstSelectedMusic(const BuilderState& state, const BuilderView& view)
{
    for (int i = 1; i <= state.SoundList.upperBound(); ++i) {
        const qint16 type = state.SoundList[i].Type;
        if (view.isRowSelected(i) && (type == SoundMidi || type == SoundVoiceOver))
            return i;
    }
    return 0;
}

void showMusicFile(const BuilderState& state, const BuilderView& view, platform::UserInterface& ui,
                   const QString& title, QString SoundEntry::*file)
{
    const int index = firstSelectedMusic(state, view);
    if (index == 0) {
        ui.message(title, QStringLiteral("No MIDI or Voice-Over sound selected"), MessageIcon::Exclamation);
        return;
    }
    const SoundEntry& sound = state.SoundList[index];
    if (!isSet(sound.CmpCurrent)) {
        ui.message(title, QStringLiteral("Encoding of the selected MIDI or Voice-Over file is not current"),
                   MessageIcon::Information);
        return;
    }
    const QString path = sound.*file;
    if (path.isEmpty() || !QFile::exists(path))
        return;
    // The file goes to the viewer as one argument, whatever characters its name holds.
    if (!QProcess::startDetached(state.Settings.TextViewerPath, {path}))
        ui.message(title, QStringLiteral("Error: cannot start the text viewer ") + state.Settings.TextViewerPath,
                   MessageIcon::Critical);
}

// The start both music encoders share: the work folder current, the log's first line and the source's
// presence. False when the sound goes no further.
bool beginMusicSound(EncodingContext& context, int index, const QString& kind)
{
    BuilderState& state = context.state;
    state.markModified();
    QDir::setCurrent(context.binFolder);
    if (AbortPending(context))
        return false;
    const QString source = state.SoundList[index].SrcName;
    context.log.appendLogLine(QStringLiteral("Encoding ") + kind + QStringLiteral(" file ") + source
                              + QStringLiteral("..."));
    if (!QFile::exists(source)) {
        context.log.appendErrorLine(QStringLiteral("Error: source file not found! Encoding failed."));
        return false;
    }
    return true;
}

}  // namespace

MusicReport ReadMusicReport(const QString& logPath)
{
    MusicReport report;
    const platform::Result<QStringList> read = platform::ReadTextLines(logPath, platform::TextDecoding::Local8Bit);
    if (!read)
        return report;
    const QStringList& lines = *read;
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].contains(kReportMarker))
        ++at;
    if (at == lines.size())
        return report;
    report.found = true;
    const auto number = [&lines, at](int n) {
        return at + n < lines.size() ? LeadingNumber(lines[at + n].trimmed()) : 0.0;
    };
    const std::optional<qint64> size = WholeNumberWithin(number(0), 0, std::numeric_limits<qint32>::max());
    const double seconds = number(1);
    const double bitsPerSecond = number(2);
    const auto fitsSingle = [](double value) { return std::abs(value) <= double(std::numeric_limits<float>::max()); };
    if (!size || !fitsSingle(seconds) || !fitsSingle(bitsPerSecond)) {
        report.damaged = QStringLiteral("%1 is damaged: a number in it is out of range").arg(logPath);
        return report;
    }
    report.size = qint32(*size);
    report.seconds = float(seconds);
    report.bitsPerSecond = float(bitsPerSecond);
    report.errors = wholeCount(number(3));
    report.warnings = wholeCount(number(4));
    report.overflows = wholeCount(number(5));
    return report;
}

QStringList VoiceOverArguments(const QString& cmpType)
{
    QStringList arguments{kWaveCopy,
                          kMusicOut,
                          kLabelPlaceholder,
                          QStringLiteral("-s"),
                          kVoiceOverSimulation,
                          cmpType.startsWith(QLatin1Char('4')) ? QStringLiteral("-4") : QStringLiteral("-8")};
    const QString loop = cmpType.right(2);
    if (loop == QLatin1String("NL"))
        arguments << QStringLiteral("-i") << QStringLiteral("-u");
    else if (loop == QLatin1String("LE"))
        arguments << QStringLiteral("-i");
    else if (loop == QLatin1String("LO"))
        arguments << QStringLiteral("-a");
    return arguments;
}

void EncodeMidiSound(EncodingContext& context, platform::UserInterface& ui, int index)
{
    BuilderState& state = context.state;
    platform::LongOperationMonitor& log = context.log;
    const MusicWork work(context.binFolder, state.Settings.DosWindows, log);
    if (!beginMusicSound(context, index, QStringLiteral("MIDI")))
        return;
    const QString source = state.SoundList[index].SrcName;

    startAttempt(
        context, work, index,
        {kMidiCopy, kMusicOut, kMusicLog, kNoteList, kInstrumentList, kBankOut, kSimulatorResponse, kWaveCopy});
    if (!MakeSoundFolders(context))
        return;
    const SoundEntry sound = state.SoundList[index];
    // The simulator's response file names both outputs between double quotes, one option a line.
    for (const QString& name : {sound.SimName, sound.CmpName}) {
        if (!fitsQuotedLine(name)) {
            log.appendErrorLine(UnwritableSourceLine(name));
            return;
        }
    }

    work.log({QStringLiteral("Encoding MIDI file ") + source, QString()});
    work.separator();
    if (!work.copy(QStringLiteral("the source file"), source, work.path(kMidiCopy)))
        return;

    log.appendLogLine(QStringLiteral("   Midtoasm ..."));
    work.run(QStringLiteral("midtoasm"), {kMidiCopy, kMusicOut, kLabelPlaceholder, QStringLiteral("-v")});
    if (!work.exists(kMusicOut)) {
        log.appendErrorLine(QStringLiteral("Midtoasm failed!"));
        return;
    }
    if (AbortPending(context))
        return;

    work.separator();
    log.appendLogLine(QStringLiteral("   Notescan ..."));
    work.run(QStringLiteral("notescan"), {kMusicOut});
    if (!work.exists(kNoteList)) {
        log.appendErrorLine(QStringLiteral("Notescan failed!"));
        return;
    }
    work.appendToLog(kNoteList);
    if (AbortPending(context))
        return;

    if (state.InstrumentList.isEmpty()) {
        log.appendErrorLine(QStringLiteral("Error: no instruments selected!"));
        encodingBox(
            ui, QStringLiteral("Error encoding MIDI file:") + kCrLf
                    + QStringLiteral("No instruments selected.  Select instruments using Music\\Instruments menu."));
        return;
    }
    QStringList instruments;
    for (const InstrumentEntry& instrument : state.InstrumentList) {
        if (!isSet(instrument.Checked))
            continue;
        const QString library = state.Settings.KT7Path;
        if (isSet(instrument.Standard) && (library.isEmpty() || !FolderExists(library))) {
            log.appendErrorLine(QStringLiteral("Cant find Trellic library!"));
            encodingBox(ui,
                        QStringLiteral("Error: path to Trellic library missing or incorrect.") + kCrLf
                            + QStringLiteral("You need to set the path to the library using the File\\options menu."));
            return;
        }
        const QString path = InstrumentFilePath(library, instrument);
        if (!QFile::exists(path)) {
            log.appendErrorLine(QStringLiteral("Cannot find instrument!"));
            encodingBox(ui, QStringLiteral("Error: cannot find instrument file:") + kCrLf + path);
            return;
        }
        if (!fitsQuotedLine(path)) {
            log.appendErrorLine(UnwritableSourceLine(path));
            return;
        }
        instruments << QLatin1Char('"') + path + QLatin1Char('"');
    }
    if (!work.writeWorkFile(kInstrumentList, instruments) || !work.writeWorkFile(kUsageList, {kNoteList}))
        return;

    work.separator();
    log.appendLogLine(QStringLiteral("   Bankmake ..."));
    work.run(QStringLiteral("bankmake"),
             {kInstrumentList, QStringLiteral("_tmp2"), kLabelPlaceholder, QStringLiteral("-u"), kUsageList});
    if (!work.exists(kBankOut)) {
        log.appendErrorLine(QStringLiteral("Bankmake failed!"));
        return;
    }
    if (AbortPending(context))
        return;

    const QStringList response{QStringLiteral("-s ") + kMusicOut,
                               QStringLiteral("-i ") + kBankOut,
                               QStringLiteral("-o \"") + sound.SimName + QLatin1Char('"'),
                               QStringLiteral("-a ") + kMusicLog,
                               QStringLiteral("-n \"") + sound.CmpName + QLatin1Char('"'),
                               QStringLiteral("-v 8")};
    if (!work.writeWorkFile(kSimulatorResponse, response))
        return;
    work.separator();
    log.appendLogLine(QStringLiteral("   Musicsim ..."));
    // The simulator writes its messages into the log itself (-a).
    work.run(QStringLiteral("musicsim.exe"), {QLatin1Char('@') + kSimulatorResponse}, false);
    if (!QFile::exists(sound.CmpName) || !QFile::exists(sound.SimName)) {
        log.appendErrorLine(QStringLiteral("Musicsim failed!"));
        return;
    }

    SoundEntry& stored = state.SoundList[index];
    if (!work.copy(QStringLiteral("the log"), work.path(kMusicLog), stored.LogName))
        return;
    const MusicReport report = ReadMusicReport(stored.LogName);
    if (!report.damaged.isEmpty()) {
        log.appendErrorLine(QStringLiteral("Error: ") + report.damaged);
        return;
    }
    readReport(stored, report);
    if (report.errors > 0)
        log.appendLogLine(QString::number(report.errors) + QStringLiteral(" errors: see log file"));
    if (report.warnings > 0)
        log.appendLogLine(QString::number(report.warnings) + QStringLiteral(" warnings: see log file"));
    if (report.overflows >= 1)
        log.appendLogLine(QString::number(report.overflows) + QStringLiteral(" overflows: reduce channel volumes"));
    // Music the converter reported errors for is not taken for encoded.
    if (report.errors > 0)
        return;
    stored.CmpCurrent = kFlagTrue;
    context.view.refreshSoundRow(index);
}

void EncodeVoiceOverSound(EncodingContext& context, int index)
{
    BuilderState& state = context.state;
    platform::LongOperationMonitor& log = context.log;
    const MusicWork work(context.binFolder, state.Settings.DosWindows, log);
    if (!beginMusicSound(context, index, QStringLiteral("Voice-Over")))
        return;
    const QString source = state.SoundList[index].SrcName;
    startAttempt(context, work, index, {kWaveCopy, kMusicOut, kMusicLog, kVoiceOverSimulation});
    if (!MakeSoundFolders(context))
        return;
    const SoundEntry sound = state.SoundList[index];

    work.log({QStringLiteral("Encoding Voice-Over file ") + source, QString()});
    work.separator();
    if (!work.copy(QStringLiteral("the source file"), source, work.path(kWaveCopy)))
        return;
    log.appendLogLine(QStringLiteral("   Wavtoasm ..."));
    work.run(QStringLiteral("wavtoasm"), VoiceOverArguments(sound.CmpType));
    if (!work.exists(kMusicOut)) {
        log.appendErrorLine(QStringLiteral("Wavtoasm failed!"));
        return;
    }
    work.separator();
    if (!work.exists(kVoiceOverSimulation)) {
        log.appendErrorLine(QStringLiteral("Wavtoasm failed: no simulation file!"));
        return;
    }
    const bool copied =
        work.copy(QStringLiteral("the encoded file"), work.path(kMusicOut), sound.CmpName)
        && work.copy(QStringLiteral("the simulation file"), work.path(kVoiceOverSimulation), sound.SimName)
        && work.copy(QStringLiteral("the log"), work.path(kMusicLog), sound.LogName);
    if (!copied)
        return;
    SoundEntry& stored = state.SoundList[index];
    const MusicReport report = ReadMusicReport(stored.LogName);
    if (!report.damaged.isEmpty()) {
        log.appendErrorLine(QStringLiteral("Error: ") + report.damaged);
        return;
    }
    readReport(stored, report);
    stored.CmpCurrent = kFlagTrue;
    context.view.refreshSoundRow(index);
}

void ShowLogFile(const BuilderState& state, const BuilderView& view, platform::UserInterface& ui)
{
    showMusicFile(state, view, ui, QStringLiteral("View Log File"), &SoundEntry::LogName);
}

void ShowEncodedFile(const BuilderState& state, const BuilderView& view, platform::UserInterface& ui)
{
    showMusicFile(state, view, ui, QStringLiteral("View Encoded File"), &SoundEntry::CmpName);
}

void ShowInstrumentEditor(const MusicCommandContext& context)
{
    InstrumentEditor editor(context.state, context.ui);
    context.dialogs.editInstruments(editor);
}

void registerMusicCommands(platform::CommandRegistry& registry, const MusicCommandContext& context)
{
    registry.add(QStringLiteral("Instruments"), [context] { ShowInstrumentEditor(context); });
    registry.add(QStringLiteral("ViewLogFile"), [context] { ShowLogFile(context.state, context.view(), context.ui); });
    registry.add(QStringLiteral("ViewEncodedFile"),
                 [context] { ShowEncodedFile(context.state, context.view(), context.ui); });
}
