// Times a linkable build of 5,000 speech sounds with the stand-in object maker, against concatenating the
// same encoded files with cat. Target: the build within 3 times the cat.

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

namespace {

constexpr int kSounds = 5000;
constexpr int kRounds = 3;
constexpr double kTargetRatio = 3.0;

QByteArray encodedSound(int index)
{
    QByteArray text = "; encoder output\r\n    .RSEG #segment#\r\n#label#:\r\n";
    for (int line = 0; line < 20; ++line)
        text += "    .db1 " + QByteArray::number(index % 251) + ", 45, 1, 17, 18, 19, 20, 21, 22, 23\r\n";
    text += "; codec _USE_KZM_\r\n    .end\r\n";
    return text;
}

void fillProject(BuilderState& state, const QDir& root)
{
    root.mkpath(QStringLiteral("project/BENCH_cmp"));
    state.ProjectPath = root.filePath(QStringLiteral("project/BENCH.vtp"));
    for (int i = 1; i <= kSounds; ++i) {
        SoundEntry sound;
        sound.Handle = i;
        sound.LabelName = QStringLiteral("SOUND_%1").arg(i);
        sound.Checked = kFlagTrue;
        sound.CmpCurrent = kFlagTrue;
        sound.CmpType = QStringLiteral("KZ-4");
        sound.CmpRate = 8000;
        sound.Volume = 100;
        sound.CmpName = root.filePath(QStringLiteral("project/BENCH_cmp/%1_0.mca").arg(i));
        QFile file(sound.CmpName);
        if (file.open(QIODevice::WriteOnly))
            file.write(encodedSound(i));
        state.SoundList.append(sound);
    }
}

qint64 timeBuild(BuilderState& state)
{
    platform::ScriptedUserInterface ui;
    ScriptedBuildDialogs dialogs;
    dialogs.answerOptions(BuildDialogButton::Ok);
    QElapsedTimer timer;
    timer.start();
    BuildProject(state, ui, dialogs, {});
    const qint64 elapsed = timer.elapsed();
    if (!dialogs.log.contains(QStringLiteral("Done!")) || isSet(state.BuildOutOfDate))
        std::fprintf(stderr, "the build did not complete: %s\n", qPrintable(dialogs.log.join(QLatin1Char('|'))));
    return elapsed;
}

qint64 timeCat()
{
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("cat -- project/BENCH_cmp/*.mca > cat.out")});
    return timer.elapsed();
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

    qint64 build = std::numeric_limits<qint64>::max();
    qint64 cat = std::numeric_limits<qint64>::max();
    for (int round = 0; round < kRounds; ++round) {
        build = std::min(build, timeBuild(state));
        QDir::setCurrent(root.path());
        cat = std::min(cat, timeCat());
    }
    const double ratio = double(build) / double(std::max<qint64>(cat, 1));
    std::printf("linkable build of %d speech sounds: %lld ms; cat of the encoded files: %lld ms; ratio %.1f "
                "(target %.0f)\n",
                kSounds, static_cast<long long>(build), static_cast<long long>(cat), ratio, kTargetRatio);
    return 0;
}
