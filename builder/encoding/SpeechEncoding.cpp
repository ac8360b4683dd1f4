#include "builder/encoding/SpeechEncoding.h"

#include "builder/document/BuilderView.h"
#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/encoding/EncoderFiles.h"
#include "platform/LineEnd.h"
#include "platform/LongOperation.h"

#include <QDir>
#include <QFile>

namespace {

const QString kRawFile = QStringLiteral("temp.raw");
const QString kConverterFolder = QStringLiteral("temp");
const QString kResponseFile = QStringLiteral("temp.cmd");
const QString kReportFile = QStringLiteral("temp.txt");
const QString kEncodedFile = QStringLiteral("temp.mca");
const QString kFactoredFile = QStringLiteral("temp2.mca");
const QString kDecodedFile = QStringLiteral("temp.wav");
const QString kSourceRate = QStringLiteral("22050");
constexpr qint16 kRate9300 = 9300;

class WorkFiles {
public:
    explicit WorkFiles(const QString& binFolder) : m_bin(binFolder) {}

    QString path(const QString& name) const { return m_bin + QLatin1Char('/') + name; }
    void remove(const QString& name) const { QFile::remove(path(name)); }

    // Runs a program of the bin folder with the work folder current; its exit code tells nothing.
    void run(const QString& program, const QStringList& arguments, Flag showWindow) const
    {
        QDir::setCurrent(m_bin);
        const QString found = FindProgram(path(program));
        RunShellCommand({found.isEmpty() ? path(program) : found, arguments, QString()}, showWindow);
    }

private:
    QString m_bin;
};

// The decoder's command for a family, reading `input` and writing temp.wav.
void runDecoder(const WorkFiles& work, EncoderFamily family, const QString& input, Flag showWindow)
{
    work.remove(kDecodedFile);
    switch (family) {
    case EncoderFamily::KZL:
        work.run(QStringLiteral("kzlenc.exe"), {QStringLiteral("-i"), input, QStringLiteral("-o"), kDecodedFile},
                 showWindow);
        break;
    case EncoderFamily::KZW:
        work.run(QStringLiteral("kzwenc.exe"), {QStringLiteral("-i"), input, QStringLiteral("-o"), kDecodedFile},
                 showWindow);
        break;
    case EncoderFamily::KZ:
        work.run(QStringLiteral("kzdec.exe"), {QStringLiteral("-i0"), input, kDecodedFile}, showWindow);
        break;
    }
}

// Replaces `target` by a copy of `source`; false when the copy could not be made.
bool copyOver(const QString& source, const QString& target)
{
    QFile::remove(target);
    return QFile::copy(source, target);
}

bool writeResponseFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = (lines.join(kCrLf) + kCrLf).toLocal8Bit();
    return file.write(text) == text.size();
}

}  // namespace

bool AbortPending(EncodingContext& context)
{
    if (context.log.abortRequested())
        context.state.AbortRequested = kFlagTrue;
    return isSet(context.state.AbortRequested);
}

QString UnwritableSourceLine(const QString& path)
{
    return QStringLiteral("Error: the file name holds a double quote or a line break, which the encoder cannot "
                          "read: ")
           + path;
}

void CompressSpeechSound(EncodingContext& context, int index)
{
    BuilderState& state = context.state;
    const WorkFiles work(context.binFolder);
    const Flag showWindow = state.Settings.DosWindows;

    state.markModified();
    ProjectFolders::CreateProjectFolders(state);
    QDir::setCurrent(context.binFolder);
    if (AbortPending(context))
        return;
    context.log.appendLogLine(QStringLiteral("Compressing file ") + state.SoundList[index].SrcName
                              + QStringLiteral("..."));

    {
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
    }
    const SoundEntry sound = state.SoundList[index];
    const EncoderFamily family = EncoderFamilyOf(sound);

    if (family == EncoderFamily::KZ) {
        context.log.appendLogLine(QStringLiteral("   ...making temporary raw file"));
        if (!WavToRaw(sound.SrcName, work.path(kRawFile))) {
            context.log.appendLogLine(QStringLiteral("Error: aborting"));
            return;
        }
        context.log.appendLogLine(QStringLiteral("   ...resampling "));
        const QString converted = work.path(kConverterFolder + QLatin1Char('/') + kRawFile);
        QDir(work.path(kConverterFolder)).removeRecursively();
        work.run(QStringLiteral("rateconv.exe"),
                 {kRawFile, kConverterFolder, kSourceRate,
                  sound.CmpRate == kRate9300 ? QStringLiteral("9300") : QStringLiteral("8000")},
                 showWindow);
        const bool convertedExists = QFile::exists(converted);
        work.remove(kRawFile);
        if (convertedExists)
            QFile::copy(converted, work.path(kRawFile));
        QDir(work.path(kConverterFolder)).removeRecursively();
        if (!convertedExists)
            return;
        if (AbortPending(context))
            return;
    } else if (sound.SrcName.contains(QLatin1Char('"')) || sound.SrcName.contains(QLatin1Char('\n'))
               || sound.SrcName.contains(QLatin1Char('\r'))) {
        // The response file names the source between double quotes, one option per line.
        context.log.appendLogLine(UnwritableSourceLine(sound.SrcName));
        return;
    }

    work.remove(kEncodedFile);
    if (!writeResponseFile(work.path(kResponseFile), EncoderResponseLines(sound))) {
        work.remove(kRawFile);
        return;
    }
    const QString encoder = family == EncoderFamily::KZL   ? QStringLiteral("kzlenc")
                            : family == EncoderFamily::KZW ? QStringLiteral("kzwenc")
                                                           : QStringLiteral("kzenc.exe");
    work.remove(kReportFile);
    context.log.appendLogLine(QStringLiteral("   ...compressing "));
    work.run(encoder, {QLatin1Char('@') + kResponseFile}, showWindow);
    if (family == EncoderFamily::KZ)
        work.remove(kRawFile);
    work.remove(kResponseFile);
    if (AbortPending(context))
        return;

    context.log.appendLogLine(QStringLiteral("   ...decompressing to simulation file"));
    work.remove(kFactoredFile);
    if (!ApplyVolumeFactor(work.path(kEncodedFile), work.path(kFactoredFile), sound.Volume))
        return;
    runDecoder(work, family, kFactoredFile, showWindow);
    work.remove(kFactoredFile);

    EncoderReport report;
    ReadEncoderReport(work.path(kReportFile), report);
    work.remove(kReportFile);

    SoundEntry& stored = state.SoundList[index];
    stored.CmpSize = report.size;
    stored.CmpSeconds = report.seconds;
    stored.CmpBPS = report.bitsPerSecond;
    stored.SimName = ProjectFolders::SimFileName(state, index);
    stored.CmpName = EncodedFileName(state, index);
    const bool copied =
        copyOver(work.path(kEncodedFile), stored.CmpName) && copyOver(work.path(kDecodedFile), stored.SimName);
    work.remove(kEncodedFile);
    work.remove(kDecodedFile);
    // Without both files the sound is not encoded, whatever the programs said.
    if (!copied) {
        QFile::remove(stored.CmpName);
        QFile::remove(stored.SimName);
        return;
    }
    stored.CmpCurrent = kFlagTrue;
    context.view.refreshSoundRow(index);
}

void RecreateSimulation(BuilderState& state, const QString& binFolder, int index)
{
    SoundEntry& sound = state.SoundList[index];
    if (!isSet(sound.CmpCurrent))
        return;
    sound.CmpCurrent = kFlagFalse;
    state.markModified();
    QFile::remove(sound.SimName);
    ++sound.Version;
    sound.SimName = ProjectFolders::SimFileName(state, index);

    const WorkFiles work(binFolder);
    work.remove(kEncodedFile);
    if (!ApplyVolumeFactor(sound.CmpName, work.path(kEncodedFile), sound.Volume))
        return;
    runDecoder(work, EncoderFamilyOf(sound), kEncodedFile, state.Settings.DosWindows);
    work.remove(kEncodedFile);
    const bool copied = copyOver(work.path(kDecodedFile), sound.SimName);
    work.remove(kDecodedFile);
    if (copied)
        sound.CmpCurrent = kFlagTrue;
}
