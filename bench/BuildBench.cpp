// Times a linkable build of 5,000 speech sounds with the stand-in object maker, against concatenating the
// same encoded files with cat, run directly. Rounds of both alternate; the ratio is taken from the best
// rounds, and the medians are printed beside them. Target: the build within 1.5 times the cat.

#include "builder/soundtable/BuildProject.h"
#include "support/ScriptedBuildDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSounds = 5000;
constexpr int kRounds = 7;
// Only printed beside the result; the exit code does not depend on it.
constexpr double kTargetRatio = 1.5;

QByteArray encodedSound(int index)
{
    QByteArray text = "; encoder output\r\n    .RSEG #segment#\r\n#label#:\r\n";
    // Twenty data lines a sound; the remainder keeps the first value between 0 and 250 while
    // letting the files differ from one another.
    for (int line = 0; line < 20; ++line)
        text += "    .db1 " + QByteArray::number(index % 251) + ", 45, 1, 17, 18, 19, 20, 21, 22, 23\r\n";
    text += "; codec _USE_KZM_\r\n    .end\r\n";
    return text;
}

void fillProject(BuilderState& state, const QDir& root)
{
    // Opening a file for writing does not create its folder, so the folder has to exist before the
    // loop.
    root.mkpath(QStringLiteral("project/BENCH_cmp"));
    state.Project.setProjectPath(root.filePath(QStringLiteral("project/BENCH.vtp")));
    for (int i = 1; i <= kSounds; ++i) {
        SoundEntry sound;
        sound.Handle = i;
        sound.LabelName = QStringLiteral("SOUND_%1").arg(i);
        sound.Checked = kFlagTrue;
        // The sound is marked as encoded and up to date, and CmpName names the file written below,
        // so the project is filled without running an encoder. Sound 12 gets 12_0.mca.
        sound.CmpCurrent = kFlagTrue;
        sound.CmpType = QStringLiteral("KZ-4");
        sound.CmpRate = 8000;
        sound.Volume = 100;
        sound.CmpName = root.filePath(QStringLiteral("project/BENCH_cmp/%1_0.mca").arg(i));
        QFile file(sound.CmpName);
        if (file.open(QIODevice::WriteOnly))
            file.write(encodedSound(i));
        state.Project.appendSound(sound);
    }
}

// Returns the build's time in milliseconds. A build that did not complete is reported on stderr,
// and its time is returned all the same.
double timeBuild(BuilderState& state)
{
    platform::ScriptedUserInterface ui;
    ScriptedBuildDialogs dialogs;
    // The answer to the options dialog is set before the build, so no one has to press a button
    // while the clock runs.
    dialogs.answerOptions(BuildDialogButton::Ok);
    QElapsedTimer timer;
    timer.start();
    BuildProject(state, ui, dialogs, {});
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    // Two signs are needed: a log entry that is exactly "Done!" and a project no longer marked out
    // of date. The clock has been read already, so the check costs no measured time.
    if (!dialogs.log.contains(QStringLiteral("Done!")) || isSet(state.Project.BuildOutOfDate()))
        std::fprintf(stderr, "the build did not complete: %s\n", qPrintable(dialogs.log.join(QLatin1Char('|'))));
    return elapsed;
}

// The encoded files, in the order a shell's wildcard gives them.
QStringList encodedFiles(const QDir& root)
{
    // Sorting by name is textual, so 1000_0.mca comes before 2_0.mca. The list holds bare names,
    // which the loop below turns into full paths.
    QStringList files = QDir(root.filePath(QStringLiteral("project/BENCH_cmp")))
                            .entryList({QStringLiteral("*.mca")}, QDir::Files, QDir::Name);
    for (QString& file : files)
        file = root.filePath(QStringLiteral("project/BENCH_cmp/") + file);
    // The two dashes end cat's options, so what follows is taken as file names only.
    return QStringList{QStringLiteral("--")} + files;
}

double timeCat(const QStringList& arguments, const QString& output)
{
    QElapsedTimer timer;
    timer.start();
    QProcess cat;
    // Must be set before start(). cat then writes straight to the file, without its output passing
    // through this process, and each round truncates the file first.
    cat.setStandardOutputFile(output);
    cat.start(QStringLiteral("cat"), arguments);
    // -1 waits without a time limit. A cat that never started, crashed or returned a nonzero code
    // is reported.
    if (!cat.waitForFinished(-1) || cat.exitStatus() != QProcess::NormalExit || cat.exitCode() != 0)
        std::fprintf(stderr, "cat failed: %s\n", cat.readAllStandardError().constData());
    return double(timer.nsecsElapsed()) / 1e6;
}

// Takes a copy because it sorts. With 7 rounds it returns index 3, the fourth smallest; the list
// must not be empty.
double median(std::vector<double> rounds)
{
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QDir root(folder.path());
    root.mkpath(QStringLiteral("bin"));
    QFile::link(QStringLiteral(PHON_FAKES_DIR "/objmake"), root.filePath(QStringLiteral("bin/objmake")));
    qputenv("PHONASET4_BIN", root.filePath(QStringLiteral("bin")).toUtf8());
    BuilderState state;
    fillProject(state, root);

    const QStringList catArguments = encodedFiles(root);
    const QString catOutput = root.filePath(QStringLiteral("cat.out"));
    std::vector<double> builds;
    std::vector<double> cats;
    // Taking turns lets a slow spell of the machine fall on both sides rather than on one.
    for (int round = 0; round < kRounds; ++round) {
        builds.push_back(timeBuild(state));
        cats.push_back(timeCat(catArguments, catOutput));
    }
    // Each minimum is taken on its own, so the two may come from different rounds.
    const double build = *std::min_element(builds.begin(), builds.end());
    const double cat = *std::min_element(cats.begin(), cats.end());
    // The lower bound of 0.001 ms keeps the division away from zero.
    const double ratio = build / std::max(cat, 0.001);
    std::printf("linkable build of %d speech sounds: %.1f ms; cat of the encoded files: %.1f ms; ratio %.2f "
                "(target %.1f)\n",
                kSounds, build, cat, ratio, kTargetRatio);
    std::printf("BENCH linkable5000 ours=%.1f baseline=%.1f ratio=%.2f\n", build, cat, ratio);
    std::printf("  linkable5000 median: ours %.1f ms, baseline %.1f ms, ratio %.2f\n", median(builds), median(cats),
                median(builds) / median(cats));
    return 0;
}
