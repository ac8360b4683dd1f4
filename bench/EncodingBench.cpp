// Times the encoding pipeline's own work against what it cannot avoid: the volume factor and the raw-sample
// extraction over large inputs against a plain copy of the same bytes (target: within 3 times), and a batch
// of 1,000 speech sounds with stand-in programs that return at once against the same chain of processes
// started from a shell loop (target: within 1.5 times).

#include "builder/encoding/CompressBatch.h"
#include "builder/encoding/EncoderFiles.h"
#include "support/RecordingView.h"
#include "support/ScriptedCompressDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRounds = 3;
constexpr int kDataLines = 400000;             // about 12 MB of encoded text
constexpr int kWaveSamples = 8 * 1024 * 1024;  // 16 MB of samples
constexpr int kBatchSounds = 1000;
// Just 400 bytes of samples a sound, so the batch time is mostly the handling around each sound.
constexpr int kBatchSamples = 200;

// Returns the shortest round in milliseconds. The work has no result to report, so callers check
// success outside it.
double bestMs(const std::function<void()>& work, int rounds = kRounds)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// True only when every byte was written. Truncating matters because the same input path first
// holds the encoded text and later the wave file.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The baseline reads the whole input and writes it in one call, on the same two paths as the work
// it is compared with.
void plainCopy(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(in.readAll());
}

QByteArray waveOf(int samples)
{
    // Left uninitialized since the loop fills both bytes of every sample.
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(i * 7919), data.data() + 2 * i);
    // The explicit length of 40 is needed because the text contains zero bytes, at which a plain C
    // string would end. The format fields say PCM, one channel, 22050 samples a second, 44100
    // bytes a second, 2 bytes a frame and 16 bits a sample.
    QByteArray header("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0data", 40);
    char size[4];
    // The data size completes the 44-byte header, low byte first; 200 samples give 400.
    qToLittleEndian<quint32>(quint32(data.size()), size);
    return header + QByteArray(size, 4) + data;
}

// A ratio equal to the target counts as met. The verdict is only text: a missed target does not
// change the exit code.
void report(const char* name, const char* what, double ms, double baseMs, double target)
{
    const double ratio = ms / baseMs;
    std::printf("%-34s %9.1f ms   baseline %9.1f ms   ratio %5.2f (target %.1f: %s)\n", what, ms, baseMs, ratio, target,
                ratio <= target ? "met" : "MISSED");
    std::printf("BENCH %s ours=%.1f baseline=%.1f ratio=%.2f\n", name, ms, baseMs, ratio);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QString in = folder.filePath(QStringLiteral("in"));
    const QString out = folder.filePath(QStringLiteral("out"));

    QByteArray encoded = "#label#:\r\n    .db1 3, 45, 1, 7, 8, 9\r\n";
    for (int i = 0; i < kDataLines; ++i)
        encoded += "    .db1 12, 34, 56, 78, 90, 123, 45\r\n";
    encoded += "    .end\r\n";
    write(in, encoded);
    // C++ does not fix the order in which the two timings, both arguments of one call, are run.
    // Either order works, because both start from the same unchanged input.
    report("volumefactor12mb", "ApplyVolumeFactor (12 MB)", bestMs([&] { (void)ApplyVolumeFactor(in, out, 50); }),
           bestMs([&] { plainCopy(in, out); }), 3.0);

    write(in, waveOf(kWaveSamples));
    // A conversion that fails would time nothing worth reporting.
    if (const platform::Status converted = WavToRaw(in, out); !converted) {
        std::fprintf(stderr, "%s\n", qPrintable(converted.error()));
        return 1;
    }
    // The conversion above has shown that this input converts, so the timed rounds can drop the
    // result.
    report("wavtoraw16mb", "WavToRaw (16 MB)", bestMs([&] { (void)WavToRaw(in, out); }),
           bestMs([&] { plainCopy(in, out); }), 3.0);

    // The batch: a project of speech sounds and a bin folder of stand-ins.
    const QString bin = folder.filePath(QStringLiteral("bin"));
    // QFile::link does not create folders, so this one comes first.
    QDir().mkpath(bin);
    for (const auto& [program, name] :
         {std::pair{"rateconv", "rateconv.exe"}, std::pair{"kzenc", "kzenc.exe"}, std::pair{"kzdec", "kzdec.exe"}})
        QFile::link(QStringLiteral(PHON_FAKES_DIR "/") + QLatin1String(program),
                    bin + QLatin1Char('/') + QLatin1String(name));
    const QString wave = folder.filePath(QStringLiteral("take.wav"));
    write(wave, waveOf(kBatchSamples));
    BuilderState state;
    state.Project.setProjectPath(folder.filePath(QStringLiteral("bench.vtp")));
    // All sounds share one source, type, rate and volume; only the handle and the label differ.
    // That is why the shell loop can later use one response file for all of them.
    for (int i = 1; i <= kBatchSounds; ++i) {
        SoundEntry sound;
        sound.Handle = i;
        sound.SrcName = wave;
        sound.LabelName = QStringLiteral("S%1").arg(i);
        sound.CmpType = QStringLiteral("KZ-4");
        sound.CmpRate = 8000;
        sound.Volume = 100;
        state.Project.appendSound(sound);
    }
    RecordingView view;
    ScriptedCompressWindow window;
    CompressBatchContext context{state, view, window, bin, {}, {}};
    int batchEncoded = 0;
    // A single round, so the count checked next belongs to the run that was timed. A batch that
    // encoded fewer sounds would look faster than it is, so it ends the program instead.
    const double batchMs = bestMs([&] { batchEncoded = CompressSounds(context, 0); }, 1);
    if (batchEncoded != kBatchSounds) {
        std::fprintf(stderr, "only %d of %d sounds were encoded\n", batchEncoded, kBatchSounds);
        return 1;
    }

    // The same three programs per sound, on work files made ready once.
    const QString work = folder.filePath(QStringLiteral("loop"));
    QDir().mkpath(work);
    QDir::setCurrent(bin);
    // Done before the loop's clock starts, so the loop is charged for its processes and not for
    // preparing their input.
    if (const platform::Status converted = WavToRaw(wave, work + QStringLiteral("/temp.raw")); !converted) {
        std::fprintf(stderr, "%s\n", qPrintable(converted.error()));
        return 1;
    }
    QStringList response = EncoderResponseLines(state.Project.SoundList()[1]);
    // join() puts line ends only between the lines; the extra one closes the last line.
    write(work + QStringLiteral("/temp.cmd"),
          (response.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    // The quotes keep paths with blanks whole, and && skips the loop when cd fails. seq counts
    // from 1 to 1000, so three programs a pass make 3,000 processes, one after the other. The
    // rates 22050 and 8000 match the wave header and CmpRate.
    const QString loop = QStringLiteral("cd '%1' && for i in $(seq %2); do '%3/rateconv.exe' temp.raw temp 22050 8000; "
                                        "'%3/kzenc.exe' @temp.cmd; '%3/kzdec.exe' -i0 temp.mca temp.wav; done")
                             .arg(work)
                             .arg(kBatchSounds)
                             .arg(bin);
    const double loopMs = bestMs(
        [&] {
            QProcess shell;
            shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), loop});
            // The default limit of 30 seconds could cut the loop short and make the baseline too
            // small, so it waits without one.
            shell.waitForFinished(-1);
        },
        1);
    report("compress1000", "Batch of 1,000 sounds", batchMs, loopMs, 1.5);
    return 0;
}
