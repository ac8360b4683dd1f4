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
#include <QFileInfo>
#include <QProcess>
#include <array>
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

// The work folder of the music programs, which is the current folder while they run. Each step that fails
// says so with the program or file and the system's reason.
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
        const platform::Result<int> exitCode =
            RunBinProgram(m_bin, program, arguments, m_showWindow, log ? kMusicLog : QString());
        if (!exitCode)
            m_log.appendErrorLine(QStringLiteral("Error: ") + exitCode.error());
    }

    platform::Status writeLines(const QString& name, const QStringList& lines,
                                QIODevice::OpenMode mode = QIODevice::Truncate) const
    {
        QFile file(path(name));
        QByteArray text;
        for (const QString& line : lines)
            text += (line + kCrLf).toLocal8Bit();
        // A full disk shows only when the buffer is written out: flush before taking the file as written.
        if (file.open(QIODevice::WriteOnly | mode) && platform::WriteAll(file, text) && platform::FlushAll(file))
            return {};
        return platform::fail(QStringLiteral("Error: unable to write %1: %2").arg(path(name), file.errorString()));
    }
    // `AppendLineToFile` on the run log. The tools' files, not their log, decide whether a sound is encoded,
    // so no caller stops on a line the log could not take.
    bool log(const QStringList& lines) const { return writeLines(kMusicLog, lines, QIODevice::Append).ok(); }
    bool separator() const { return log({kLogSeparator, QString()}); }

    // `AppendTextFile`: an empty line, then every line of the source.
    bool appendToLog(const QString& source) const
    {
        const platform::Result<QStringList> lines =
            platform::ReadTextLines(path(source), platform::TextDecoding::Local8Bit);
        return lines && log(QStringList{QString()} + *lines);
    }

    // Replaces `target` by a copy of `source`; the error begins with `what` and names both files and the
    // system's reason.
    platform::Status copy(const QString& what, const QString& source, const QString& target) const
    {
        const platform::Status copied = CopyFileOver(source, target);
        if (copied)
            return {};
        return platform::fail(
            QStringLiteral("Error: cannot copy %1 %2 to %3: %4").arg(what, source, target, copied.error()));
    }

private:
    QString m_bin;
    Flag m_showWindow;
    platform::LongOperationMonitor& m_log;
};

// A failure the batch log now tells: the step has nothing more to show.
platform::Error logged(platform::LongOperationMonitor& log, const QString& line)
{
    log.appendErrorLine(line);
    return platform::Error();
}
// True when the step succeeded; its error line is in the batch log otherwise.
bool succeeded(platform::LongOperationMonitor& log, const platform::Status& status)
{
    if (!status)
        log.appendErrorLine(status.error());
    return status.ok();
}

qint64 wholeCount(double value)
{
    return qint64(std::clamp(RoundHalfEven(value), qint64(0), std::numeric_limits<qint64>::max() / 2));
}

// Steps 1, 3 and 4 of both encoders: the previous files go, `Version` grows, the derived names are set and
// the work files of the run are deleted. The sound is not current from here on.
void startAttempt(EncodingContext& context, const MusicWork& work, int index, const QStringList& workFiles)
{
    BuilderState& state = context.state;
    state.Project.forgetEncoding(index);
    const SoundEdit sound = state.Project.noteSound(index);
    sound->SimName = ProjectFolders::SimFileName(state, index);
    sound->LogName = ProjectFolders::LogFileName(state, index);
    sound->CmpName = sound->LogName.chopped(3) + QStringLiteral("mca");
    for (const QString& name : {sound->CmpName, sound->SimName, sound->LogName})
        QFile::remove(name);
    for (const QString& name : workFiles)
        work.remove(name);
}

void readReport(const SoundEdit& sound, const MusicReport& report)
{
    sound->CmpSize = report.size;
    sound->CmpSeconds = report.seconds;
    sound->CmpBPS = report.bitsPerSecond;
}

// The first selected MIDI or voice-over sound, or 0.
int firstSelectedMusic(const BuilderState& state, const BuilderView& view)
{
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        const qint16 type = state.Project.SoundList()[i].Type;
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
    const SoundEntry& sound = state.Project.SoundList()[index];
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

const QStringList kMidiWorkFiles{kMidiCopy,       kMusicOut, kMusicLog,          kNoteList,
                                 kInstrumentList, kBankOut,  kSimulatorResponse, kWaveCopy};
const QStringList kVoiceOverWorkFiles{kWaveCopy, kMusicOut, kMusicLog, kVoiceOverSimulation};

// The converter, note scanner, bank maker and simulator on the copy of the MIDI file; the simulator writes
// the sound's encoded and simulation files, and the run log becomes the sound's. A missing library,
// instrument file or instrument list is an error with the text of its box.
platform::Status makeMidiFiles(EncodingContext& context, const MusicWork& work, const SoundEntry& sound)
{
    const BuilderState& state = context.state;
    platform::LongOperationMonitor& log = context.log;
    log.appendLogLine(QStringLiteral("   Midtoasm ..."));
    work.run(QStringLiteral("midtoasm"), {kMidiCopy, kMusicOut, kLabelPlaceholder, QStringLiteral("-v")});
    if (!work.exists(kMusicOut))
        return logged(log, QStringLiteral("Midtoasm failed!"));
    if (AbortPending(context))
        return platform::Error();

    work.separator();
    log.appendLogLine(QStringLiteral("   Notescan ..."));
    work.run(QStringLiteral("notescan"), {kMusicOut});
    if (!work.exists(kNoteList))
        return logged(log, QStringLiteral("Notescan failed!"));
    work.appendToLog(kNoteList);
    if (AbortPending(context))
        return platform::Error();

    if (state.Project.InstrumentList().isEmpty()) {
        log.appendErrorLine(QStringLiteral("Error: no instruments selected!"));
        return platform::fail(
            QStringLiteral("Error encoding MIDI file:") + kCrLf
            + QStringLiteral("No instruments selected.  Select instruments using Music\\Instruments menu."));
    }
    QStringList instruments;
    for (const InstrumentEntry& instrument : state.Project.InstrumentList()) {
        if (!isSet(instrument.Checked))
            continue;
        const QString library = state.Settings.KT7Path;
        if (isSet(instrument.Standard) && (library.isEmpty() || !FolderExists(library))) {
            log.appendErrorLine(QStringLiteral("Cant find Trellic library!"));
            return platform::fail(
                QStringLiteral("Error: path to Trellic library missing or incorrect.") + kCrLf
                + QStringLiteral("You need to set the path to the library using the File\\options menu."));
        }
        const QString path = InstrumentFilePath(library, instrument);
        if (!QFile::exists(path)) {
            log.appendErrorLine(QStringLiteral("Cannot find instrument!"));
            return platform::fail(QStringLiteral("Error: cannot find instrument file:") + kCrLf + path);
        }
        if (!fitsQuotedLine(path))
            return logged(log, UnwritableSourceLine(path));
        instruments << QLatin1Char('"') + path + QLatin1Char('"');
    }
    if (!succeeded(log, work.writeLines(kInstrumentList, instruments)))
        return platform::Error();
    if (!succeeded(log, work.writeLines(kUsageList, {kNoteList})))
        return platform::Error();

    work.separator();
    log.appendLogLine(QStringLiteral("   Bankmake ..."));
    work.run(QStringLiteral("bankmake"),
             {kInstrumentList, QStringLiteral("_tmp2"), kLabelPlaceholder, QStringLiteral("-u"), kUsageList});
    if (!work.exists(kBankOut))
        return logged(log, QStringLiteral("Bankmake failed!"));
    if (AbortPending(context))
        return platform::Error();

    const QStringList response{QStringLiteral("-s ") + kMusicOut,
                               QStringLiteral("-i ") + kBankOut,
                               QStringLiteral("-o \"") + sound.SimName + QLatin1Char('"'),
                               QStringLiteral("-a ") + kMusicLog,
                               QStringLiteral("-n \"") + sound.CmpName + QLatin1Char('"'),
                               QStringLiteral("-v 8")};
    if (!succeeded(log, work.writeLines(kSimulatorResponse, response)))
        return platform::Error();
    work.separator();
    log.appendLogLine(QStringLiteral("   Musicsim ..."));
    // The simulator writes its messages into the log itself (-a).
    work.run(QStringLiteral("musicsim.exe"), {QLatin1Char('@') + kSimulatorResponse}, false);
    if (!QFile::exists(sound.CmpName) || !QFile::exists(sound.SimName))
        return logged(log, QStringLiteral("Musicsim failed!"));
    if (!succeeded(log, work.copy(QStringLiteral("the log"), work.path(kMusicLog), sound.LogName)))
        return platform::Error();
    return {};
}

// The voice-over converter on the copy of the wave; its encoded file, simulation and log become the
// sound's.
platform::Status makeVoiceOverFiles(EncodingContext& context, const MusicWork& work, const SoundEntry& sound)
{
    platform::LongOperationMonitor& log = context.log;
    log.appendLogLine(QStringLiteral("   Wavtoasm ..."));
    work.run(QStringLiteral("wavtoasm"), VoiceOverArguments(sound.CmpType));
    if (!work.exists(kMusicOut))
        return logged(log, QStringLiteral("Wavtoasm failed!"));
    work.separator();
    if (!work.exists(kVoiceOverSimulation))
        return logged(log, QStringLiteral("Wavtoasm failed: no simulation file!"));
    const std::initializer_list<std::array<QString, 3>> copies = {
        {QStringLiteral("the encoded file"), work.path(kMusicOut), sound.CmpName},
        {QStringLiteral("the simulation file"), work.path(kVoiceOverSimulation), sound.SimName},
        {QStringLiteral("the log"), work.path(kMusicLog), sound.LogName}};
    for (const auto& [what, source, target] : copies) {
        if (!succeeded(log, work.copy(what, source, target)))
            return platform::Error();
    }
    return {};
}

}  // namespace

platform::Result<MusicReport> ReadMusicReport(const QString& logPath)
{
    const platform::Result<QStringList> read = platform::ReadTextLines(logPath, platform::TextDecoding::Local8Bit);
    // A log that is not there leaves the sizes at 0; one that is there but cannot be read is told.
    if (!read)
        return QFileInfo::exists(logPath) ? read.failure() : platform::Error();
    const QStringList& lines = *read;
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].contains(kReportMarker))
        ++at;
    if (at == lines.size())
        return platform::Error();
    const auto number = [&lines, at](int n) {
        return at + n < lines.size() ? LeadingNumber(lines[at + n].trimmed()) : 0.0;
    };
    const std::optional<qint64> size = WholeNumberWithin(number(0), 0, std::numeric_limits<qint32>::max());
    const double seconds = number(1);
    const double bitsPerSecond = number(2);
    const auto fitsSingle = [](double value) { return std::abs(value) <= double(std::numeric_limits<float>::max()); };
    if (!size || !fitsSingle(seconds) || !fitsSingle(bitsPerSecond))
        return platform::fail(QStringLiteral("%1 is damaged: a number in it is out of range").arg(logPath));
    MusicReport report;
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

platform::Status EncodeMusicSound(EncodingContext& context, int index)
{
    BuilderState& state = context.state;
    platform::LongOperationMonitor& log = context.log;
    const MusicWork work(context.binFolder, state.Settings.DosWindows, log);
    const bool midi = state.Project.SoundList()[index].Type == SoundMidi;
    QDir::setCurrent(context.binFolder);
    if (AbortPending(context))
        return platform::Error();
    const QString source = state.Project.SoundList()[index].SrcName;
    const QString kind = midi ? QStringLiteral("MIDI") : QStringLiteral("Voice-Over");
    log.appendLogLine(QStringLiteral("Encoding ") + kind + QStringLiteral(" file ") + source + QStringLiteral("..."));
    if (!QFile::exists(source))
        return logged(log, QStringLiteral("Error: source file not found! Encoding failed."));

    startAttempt(context, work, index, midi ? kMidiWorkFiles : kVoiceOverWorkFiles);
    if (!MakeSoundFolders(context))
        return platform::Error();
    const SoundEntry sound = state.Project.SoundList()[index];
    // The simulator's response file names both outputs between double quotes, one option a line.
    for (const QString& name : midi ? QStringList{sound.SimName, sound.CmpName} : QStringList()) {
        if (!fitsQuotedLine(name))
            return logged(log, UnwritableSourceLine(name));
    }

    work.log({QStringLiteral("Encoding ") + kind + QStringLiteral(" file ") + source, QString()});
    work.separator();
    if (!succeeded(log, work.copy(QStringLiteral("the source file"), source, work.path(midi ? kMidiCopy : kWaveCopy))))
        return platform::Error();
    if (const platform::Status made =
            midi ? makeMidiFiles(context, work, sound) : makeVoiceOverFiles(context, work, sound);
        !made)
        return made;

    const SoundEdit stored = state.Project.noteSound(index);
    const platform::Result<MusicReport> report = ReadMusicReport(stored->LogName);
    if (!report && !report.error().isEmpty())
        return logged(log, QStringLiteral("Error: ") + report.error());
    // A log without a report leaves the sizes at 0.
    const MusicReport counts = report.valueOr(MusicReport());
    readReport(stored, counts);
    if (midi) {
        if (counts.errors > 0)
            log.appendLogLine(QString::number(counts.errors) + QStringLiteral(" errors: see log file"));
        if (counts.warnings > 0)
            log.appendLogLine(QString::number(counts.warnings) + QStringLiteral(" warnings: see log file"));
        if (counts.overflows >= 1)
            log.appendLogLine(QString::number(counts.overflows) + QStringLiteral(" overflows: reduce channel volumes"));
        // Music the converter reported errors for is not taken for encoded.
        if (counts.errors > 0)
            return platform::Error();
    }
    stored->CmpCurrent = kFlagTrue;
    return {};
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
