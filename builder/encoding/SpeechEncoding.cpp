/*
 * Encodes speech sounds by running outside programs over fixed-name work files in the bin folder,
 * and remakes a sound's simulation file when its volume changes. A KZ sound goes from source to
 * raw file, through the rate converter and into the encoder, while KZL and KZW encoders are given
 * the source by name in a response file. The encoded result is then copied with the volume applied
 * and decoded, which yields the simulation file. Steps hand each other a status that is logged
 * where it fails, and a sound counts as current only after its files have reached their final
 * names. The work names are shared, so sounds must be encoded one after another.
 */
#include "builder/encoding/SpeechEncoding.h"

#include "builder/document/BuilderView.h"
#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/encoding/EncoderFiles.h"
#include "platform/LineEnd.h"
#include "platform/LongOperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

// Bare names, because the programs receive them as arguments and resolve them against the current
// folder, which is the bin folder during a run. The code's own file access goes through
// WorkFiles::path instead.
const QString kRawFile = QStringLiteral("temp.raw");
const QString kConverterFolder = QStringLiteral("temp");
const QString kResponseFile = QStringLiteral("temp.cmd");
const QString kReportFile = QStringLiteral("temp.txt");
const QString kEncodedFile = QStringLiteral("temp.mca");
const QString kFactoredFile = QStringLiteral("temp2.mca");
const QString kDecodedFile = QStringLiteral("temp.wav");
const QString kSourceRate = QStringLiteral("22050");
constexpr qint16 kRate9300 = 9300;

// The program as it is in the bin folder, named "x" or "x.exe"; one that is there but cannot run is named
// too, so the log can say why.
QString programPath(const QString& binFolder, const QString& program)
{
    // FindProgram decides first. If it finds nothing runnable, the other spelling is tried by mere
    // existence: for "kzlenc" that is "kzlenc.exe", for "kzenc.exe" it is "kzenc". With neither
    // there, the plain path is returned, so a caller always has a name to put in its message.
    const QString path = binFolder + QLatin1Char('/') + program;
    const QString runnable = FindProgram(path);
    if (!runnable.isEmpty())
        return runnable;
    const QString exe = QStringLiteral(".exe");
    const QString other =
        binFolder + QLatin1Char('/') + (program.endsWith(exe) ? program.chopped(exe.size()) : program + exe);
    return QFileInfo::exists(other) ? other : path;
}

// The work files in the bin folder and the programs there. A step that fails is told in the batch log with
// the program or file it concerns and the system's reason.
class WorkFiles {
public:
    WorkFiles(const QString& binFolder, platform::LongOperationMonitor& log) : m_bin(binFolder), m_log(log) {}

    QString path(const QString& name) const { return m_bin + QLatin1Char('/') + name; }
    void remove(const QString& name) const { QFile::remove(path(name)); }

    void error(const QString& text) const { m_log.appendErrorLine(QStringLiteral("Error: ") + text); }
    // Passes a status on as a bool and logs its text on failure. The logging is a side effect, so
    // each status should come through here once, and in a chain of && only the step that failed is
    // told.
    bool succeeded(const platform::Status& status) const
    {
        if (!status)
            error(status.error());
        return status.ok();
    }

    // Runs a program of the bin folder; its exit code tells nothing, so the run is judged by the file
    // `output` that it must write.
    platform::Status run(const QString& program, const QStringList& arguments, Flag showWindow,
                         const QString& output) const
    {
        // Two kinds of failure: the program could not be started, or it ran and left no output.
        // Exit code 1 with the output present counts as success, exit code 0 without it as
        // failure. Callers must therefore delete an older `output` before the run, or the leftover
        // would pass for a new result.
        const platform::Result<int> exitCode = RunBinProgram(m_bin, program, arguments, showWindow);
        if (!exitCode)
            return exitCode.failure();
        if (!QFile::exists(path(output)))
            return platform::fail(
                QStringLiteral("%1 made no %2 (exit code %3)").arg(programPath(m_bin, program), output).arg(*exitCode));
        return {};
    }

    // Moves the work file `name` over `target`. Work and derived files can be made again from the project,
    // so nothing waits for the disk.
    platform::Status moveOut(const QString& name, const QString& target) const
    {
        // `name` is relative to the bin folder, while `target` is used as given and must be a full
        // path or one valid from the current folder.
        const platform::Status moved = MoveFileOver(path(name), target);
        if (moved)
            return {};
        return platform::fail(QStringLiteral("unable to move %1 to %2: %3").arg(path(name), target, moved.error()));
    }

private:
    QString m_bin;
    platform::LongOperationMonitor& m_log;
};

// The decoder's command for a family, reading `input` and writing temp.wav.
platform::Status runDecoder(const WorkFiles& work, EncoderFamily family, const QString& input, Flag showWindow)
{
    // A decoded file left by an earlier sound would make the run look successful, since
    // WorkFiles::run only checks that temp.wav exists.
    work.remove(kDecodedFile);
    switch (family) {
    case EncoderFamily::KZL:
        return work.run(QStringLiteral("kzlenc.exe"), {QStringLiteral("-i"), input, QStringLiteral("-o"), kDecodedFile},
                        showWindow, kDecodedFile);
    case EncoderFamily::KZW:
        return work.run(QStringLiteral("kzwenc.exe"), {QStringLiteral("-i"), input, QStringLiteral("-o"), kDecodedFile},
                        showWindow, kDecodedFile);
    case EncoderFamily::KZ:
        break;
    }
    // KZ has its own decoder program, whereas the other two families decode with the same program
    // that encodes them.
    return work.run(QStringLiteral("kzdec.exe"), {QStringLiteral("-i0"), input, kDecodedFile}, showWindow,
                    kDecodedFile);
}

platform::Status writeResponseFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    // Every line ends in CR LF, the last one included: "a" and "b" become "a\r\nb\r\n". The text
    // is in the system's local 8-bit encoding, so the size compared below is in bytes, not
    // characters.
    const QByteArray text = (lines.join(kCrLf) + kCrLf).toLocal8Bit();
    // The flush is part of the test because write may only fill QFile's buffer, and a full disk
    // would then show up first at the flush. The file is closed when `file` goes out of scope,
    // before the encoder is started.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size() || !file.flush())
        return platform::fail(QStringLiteral("unable to write %1: %2").arg(path, file.errorString()));
    return {};
}

}  // namespace

bool AbortPending(EncodingContext& context) { return context.log.abortRequested(); }

platform::Result<int> RunBinProgram(const QString& binFolder, const QString& program, const QStringList& arguments,
                                    Flag showWindow, const QString& appendOutputTo)
{
    // This changes the folder of the whole process and does not restore it, so relative paths used
    // after a call resolve against the bin folder.
    QDir::setCurrent(binFolder);
    const QString found = programPath(binFolder, program);
    const platform::Result<int> exitCode = RunShellCommand({found, arguments, appendOutputTo}, showWindow);
    if (!exitCode)
        return platform::fail(QStringLiteral("unable to run %1: %2").arg(found, exitCode.error()));
    return exitCode;
}

platform::Status MakeSoundFolders(EncodingContext& context)
{
    const QStringList failures = ProjectFolders::MakeProjectFolders(context.state);
    for (const QString& failure : failures)
        context.log.appendErrorLine(QStringLiteral("Error: ") + failure);
    // The error carries no text because each failure already has its own log line; callers only
    // need to test for failure.
    if (!failures.isEmpty())
        return platform::Error();
    return {};
}

QString UnwritableSourceLine(const QString& path)
{
    return QStringLiteral("Error: the file name holds a double quote or a line break, which the encoder cannot "
                          "read: ")
           + path;
}

// Runs the steps in order and returns at the first failure or pending abort. The sound's old
// encoding is forgotten near the start and CmpCurrent is set on the last line, so every return
// between the two leaves the sound not current.
void CompressSpeechSound(EncodingContext& context, int index)
{
    BuilderState& state = context.state;
    const WorkFiles work(context.binFolder, context.log);
    const Flag showWindow = state.Settings.DosWindows;

    QDir::setCurrent(context.binFolder);
    // Tested before forgetEncoding, so sounds that an aborted batch has not reached keep their
    // earlier encoding.
    if (AbortPending(context))
        return;
    context.log.appendLogLine(QStringLiteral("Compressing file ") + state.Project.SoundList()[index].SrcName
                              + QStringLiteral("..."));

    state.Project.forgetEncoding(index);
    // Told here, after the sound's first line, rather than as a failed move of its files at the end.
    if (!MakeSoundFolders(context))
        return;
    // A copy taken after the old encoding was forgotten; all later steps work from these settings,
    // and results are written through `stored` further down.
    const SoundEntry sound = state.Project.SoundList()[index];
    const EncoderFamily family = EncoderFamilyOf(sound);

    // Only KZ needs the raw file and the resampling. Its source path is opened by WavToRaw and not
    // written between quotes, so the check for quotes and line breaks applies to the other
    // families alone.
    if (family == EncoderFamily::KZ) {
        context.log.appendLogLine(QStringLiteral("   ...making temporary raw file"));
        if (!work.succeeded(WavToRaw(sound.SrcName, work.path(kRawFile)))) {
            context.log.appendErrorLine(QStringLiteral("Error: aborting"));
            return;
        }
        context.log.appendLogLine(QStringLiteral("   ...resampling "));
        const QString convertedFile = kConverterFolder + QLatin1Char('/') + kRawFile;
        // Empties the converter's output folder first, because a temp/temp.raw from an earlier
        // sound would be taken for this run's output.
        QDir(work.path(kConverterFolder)).removeRecursively();
        // The converter writes a file of the same name into the "temp" folder. A CmpRate of 9300
        // asks for "9300"; every other value, 0 included, asks for "8000".
        const bool convertedExists =
            work.succeeded(work.run(QStringLiteral("rateconv.exe"),
                                    {kRawFile, kConverterFolder, kSourceRate,
                                     sound.CmpRate == kRate9300 ? QStringLiteral("9300") : QStringLiteral("8000")},
                                    showWindow, convertedFile));
        // The unconverted raw file gives way to the converted one under the same name, so the
        // encoder step finds its input as temp.raw. The folder can go only after that move.
        work.remove(kRawFile);
        const bool converted = convertedExists && work.succeeded(work.moveOut(convertedFile, work.path(kRawFile)));
        QDir(work.path(kConverterFolder)).removeRecursively();
        if (!converted)
            return;
        if (AbortPending(context))
            return;
    } else if (sound.SrcName.contains(QLatin1Char('"')) || sound.SrcName.contains(QLatin1Char('\n'))
               || sound.SrcName.contains(QLatin1Char('\r'))) {
        // The response file names the source between double quotes, one option per line.
        context.log.appendErrorLine(UnwritableSourceLine(sound.SrcName));
        return;
    }

    // WorkFiles::run judges the encoder by this file, so an older one must be gone before the
    // start.
    work.remove(kEncodedFile);
    if (!work.succeeded(writeResponseFile(work.path(kResponseFile), EncoderResponseLines(sound)))) {
        work.remove(kRawFile);
        return;
    }
    // Names with and without ".exe" both work, since programPath tries the two spellings.
    const QString encoder = family == EncoderFamily::KZL   ? QStringLiteral("kzlenc")
                            : family == EncoderFamily::KZW ? QStringLiteral("kzwenc")
                                                           : QStringLiteral("kzenc.exe");
    // Removed before the run so that a report of the previous sound cannot supply this sound's
    // sizes.
    work.remove(kReportFile);
    context.log.appendLogLine(QStringLiteral("   ...compressing "));
    const bool encoded =
        work.succeeded(work.run(encoder, {QLatin1Char('@') + kResponseFile}, showWindow, kEncodedFile));
    if (family == EncoderFamily::KZ)
        work.remove(kRawFile);
    work.remove(kResponseFile);
    if (AbortPending(context) || !encoded)
        return;

    context.log.appendLogLine(QStringLiteral("   ...decompressing to simulation file"));
    // The volume goes into a second file and only that one is decoded. temp.mca stays as the
    // encoder wrote it and becomes the kept encoded file, which lets RecreateSimulation apply a
    // new volume without stacking it on the old one.
    work.remove(kFactoredFile);
    if (!work.succeeded(ApplyVolumeFactor(work.path(kEncodedFile), work.path(kFactoredFile), sound.Volume)))
        return;
    const bool decoded = work.succeeded(runDecoder(work, family, kFactoredFile, showWindow));
    work.remove(kFactoredFile);

    EncoderReport report;
    // Read even if decoding failed, so the sizes are stored for a sound that does not become
    // current.
    const platform::Status reportRead = ReadEncoderReport(work.path(kReportFile), report);
    work.remove(kReportFile);
    // A missing report leaves the sizes at 0; a damaged one stops the sound.
    if (!reportRead && !reportRead.error().isEmpty()) {
        work.error(reportRead.error());
        work.remove(kEncodedFile);
        work.remove(kDecodedFile);
        return;
    }

    const SoundEdit stored = state.Project.noteSound(index);
    stored->CmpSize = report.size;
    stored->CmpSeconds = report.seconds;
    stored->CmpBPS = report.bitsPerSecond;
    // Both names are set before the moves because they are the targets of the moves.
    stored->SimName = ProjectFolders::SimFileName(state, index);
    stored->CmpName = EncodedFileName(state, index);
    // The chain stops at the first failure: without a decoded file nothing is moved, and a failed
    // move of the encoded file leaves the simulation file unmoved. The removals below then clear
    // whatever stayed in the bin folder.
    const bool copied = decoded && work.succeeded(work.moveOut(kEncodedFile, stored->CmpName))
                        && work.succeeded(work.moveOut(kDecodedFile, stored->SimName));
    work.remove(kEncodedFile);
    work.remove(kDecodedFile);
    // Without both files the sound is not encoded, whatever the programs said.
    if (!copied) {
        // One of the two may already have been moved, for example the encoded file when the move
        // of the simulation file failed, so both targets are deleted.
        QFile::remove(stored->CmpName);
        QFile::remove(stored->SimName);
        return;
    }
    stored->CmpCurrent = kFlagTrue;
}

void RecreateSimulation(BuilderState& state, const QString& binFolder, int index, platform::LongOperationMonitor& log)
{
    if (!isSet(state.Project.SoundList()[index].CmpCurrent))
        return;
    const SoundEdit sound = state.Project.editSound(index);
    // Cleared first, so that each early return below leaves the sound not current; it is set again
    // only once the new simulation file is in place.
    sound->CmpCurrent = kFlagFalse;
    // The order matters: the old file is deleted under its old name, then Version is raised, and
    // only then is the new name asked for.
    QFile::remove(sound->SimName);
    ++sound->Version;
    sound->SimName = ProjectFolders::SimFileName(state, index);

    const WorkFiles work(binFolder, log);
    // Here temp.mca holds the copy with the volume applied, not the encoder's output as in
    // CompressSpeechSound. The file at CmpName is read and stays where it is.
    work.remove(kEncodedFile);
    if (!work.succeeded(ApplyVolumeFactor(sound->CmpName, work.path(kEncodedFile), sound->Volume)))
        return;
    const bool decoded =
        work.succeeded(runDecoder(work, EncoderFamilyOf(*sound), kEncodedFile, state.Settings.DosWindows));
    work.remove(kEncodedFile);
    const bool copied = decoded && work.succeeded(work.moveOut(kDecodedFile, sound->SimName));
    work.remove(kDecodedFile);
    if (copied)
        sound->CmpCurrent = kFlagTrue;
}
