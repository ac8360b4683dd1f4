// Times the project file and the sound list on a large project: Open with the list filled, Save, and a
// full redraw of the rows. Targets on a 2-core machine: open under 1 s, save under 0.3 s; the open within
// 1.5 times the floor program (bench/OpenFloor.cpp), which does the same file work with plain system calls.
// The open is also timed with every source wave missing (answered Delete All) and with every one changed.

#include "builder/document/ProjectCommands.h"
#include "builder/document/ProjectFile.h"
#include "builder/document/widgets/SoundListView.h"
#include "support/ScriptedHousekeepingDialogs.h"
#include "support/ScriptedUserInterface.h"
#include "support/WaveFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kSounds = 10000;
constexpr quint32 kWaveSamples = 100;
constexpr int kRounds = 7;
const QString kVersion = QStringLiteral("Phonaset 4 (4.0.0) 2026 Vexmoor");

class ListHost : public NullBuilderView {
public:
    explicit ListHost(SoundListView& view) : m_view(view) {}
    void rebuildSoundList() override { m_view.RebuildSoundList(); }

private:
    SoundListView& m_view;
};

void fillProject(BuilderState& state, const QString& folder)
{
    const QStringList methods = {"KZL", "KZM", "KZ-2", "KZ-4", "KZ-6", "4-BIT", "8-BIT"};
    for (int i = 1; i <= kSounds; ++i) {
        SoundEntry s;
        s.Handle = i;
        s.Version = i % 7;
        s.Type = i % 50 == 0 ? SoundSentence : SoundSpeech;
        s.LabelName = QStringLiteral("SOUND_%1").arg(i / 2);
        s.SubLabel = qint16(i % 2 + 1);
        s.Checked = toFlag(i % 2);
        s.SrcDateTime = QDateTime(QDate(2026, 1, 1 + i % 28), QTime(i % 24, i % 60, i % 60));
        if (s.Type == SoundSpeech) {
            s.SrcName = folder + QStringLiteral("/waves/take_%1.wav").arg(i);
            s.SrcSampleRate = 22050;
            s.SrcSize = kWaveSamples;
            s.CmpCurrent = kFlagTrue;
            s.CmpName = folder + QStringLiteral("/Big_cmp/%1_%2.mca").arg(i).arg(s.Version);
            s.SimName =
                folder
                + QStringLiteral("/Big_sim/'%1 (%2)'_%3_%4.wav").arg(s.LabelName).arg(s.SubLabel).arg(i).arg(s.Version);
            s.CmpSeconds = 0.4537f + float(i) / 1000;
            s.CmpSize = 2000 + i;
            s.CmpBPS = 5000.25f + float(i);
            s.CmpType = methods[i % methods.size()];
            s.CmpRate = qint16(i % 3 == 0 ? 9300 : 8000);
            s.Volume = 100;
            s.SilThresholding = kFlagTrue;
            s.LTPEnable = kFlagTrue;
            s.Comment = QStringLiteral("Take %1 of the \"long\" session.\r\nSecond line.").arg(i);
        } else {
            s.CmpType = QStringLiteral("0");
            s.CmpRate = 8000;
            s.Comment = QStringLiteral("SOUND_1 $200 SOUND_2");
        }
        state.SoundList.append(s);
    }
    state.NextHandle = kSounds + 1;
}

// How the files a project names stand when it is opened.
enum class FilesOnDisk {
    AsSaved,  // every file there, with the times the project stored
    Missing,  // no source wave there: the check's "Wave File Error", answered Delete All
    Changed,  // every source wave there, with another time than the project stored
};

// The recordings, encoded and simulation files the project names, as a project in use has them: opening
// checks every one.
bool writeProjectFiles(const BuilderState& state, const QString& folder, FilesOnDisk files)
{
    for (const char* sub : {"waves", "Big_cmp", "Big_sim"})
        if (!QDir(folder).mkpath(QLatin1String(sub)))
            return false;
    if (files == FilesOnDisk::Missing)
        return true;
    for (const SoundEntry& sound : state.SoundList) {
        if (sound.Type != SoundSpeech)
            continue;
        if (!writeWave(sound.SrcName, 22050, kWaveSamples))
            return false;
        const QDateTime time = files == FilesOnDisk::Changed ? sound.SrcDateTime.addSecs(3600) : sound.SrcDateTime;
        QFile wave(sound.SrcName);
        if (!wave.open(QIODevice::ReadWrite) || !wave.setFileTime(time, QFileDevice::FileModificationTime))
            return false;
        for (const QString& derived : {sound.CmpName, sound.SimName}) {
            QFile file(derived);
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
    }
    return true;
}

// A project of kSounds sounds in `folder`, with its files as `files` says; its path, or empty.
QString writeBenchProject(const QString& folder, FilesOnDisk files)
{
    const QString path = folder + QStringLiteral("/Big.vtp");
    BuilderState state;
    state.VersionText = kVersion;
    state.ProjectPath = path;
    fillProject(state, folder);
    if (!writeProjectFiles(state, folder, files)) {
        std::fprintf(stderr, "cannot write the project's waves and encoded files\n");
        return QString();
    }
    const ProjectWriteResult written = WriteProjectFile(state.Build, state.SoundList, state.InstrumentList,
                                                        QStringLiteral("benchmark"), path, kVersion);
    QFile file(path);
    if (!written.ok() || !file.open(QIODevice::WriteOnly) || file.write(*written) != written->size()) {
        std::fprintf(stderr, "cannot write the project: %s\n", qPrintable(written.error()));
        return QString();
    }
    return path;
}

// The time of the floor program's one round over the project, in ms; negative when it failed. It runs
// between our own rounds, so both meet the machine in the same state.
double floorMs(const QString& path)
{
    QProcess floor;
    floor.start(QCoreApplication::applicationDirPath() + QStringLiteral("/open_floor"), {path, QStringLiteral("1")});
    if (!floor.waitForFinished(-1) || floor.exitCode() != 0) {
        std::fprintf(stderr, "the floor program failed: %s\n", floor.readAllStandardError().constData());
        return -1;
    }
    return floor.readAllStandardOutput().split(' ').value(0).toDouble();
}

struct Timing {
    double best = 1e9;
    double total = 0;
    void add(double ms)
    {
        best = qMin(best, ms);
        total += ms;
    }
};

void report(const char* what, const Timing& t, double targetMs)
{
    std::printf("%-28s best %8.1f ms   mean %8.1f ms", what, t.best, t.total / kRounds);
    if (targetMs > 0)
        std::printf("   (target %.0f ms: %s)", targetMs, t.best <= targetMs ? "met" : "MISSED");
    std::printf("\n");
}

void benchLine(const char* name, double ours, double baseline)
{
    std::printf("BENCH %s ours=%.1f baseline=%.1f ratio=%.2f\n", name, ours, baseline, ours / baseline);
}

// Opens the project kRounds times with the list filled; the best time, or a negative one on failure.
struct OpenTimes {
    double ours = -1;
    double floor = -1;
};

OpenTimes timeOpen(const QString& path, int soundsLeft, int waveErrors)
{
    Timing open;
    Timing floor;
    for (int round = 0; round < kRounds; ++round) {
        BuilderState state;
        state.VersionText = kVersion;
        platform::ScriptedUserInterface ui;
        SoundListView view(state);
        view.resize(800, 600);
        view.show();
        ListHost host(view);
        ScriptedHousekeepingDialogs housekeeping;
        housekeeping.answerWaveError(WaveErrorChoice::DeleteAll);
        QElapsedTimer timer;
        timer.start();
        QString openPath = path;
        if (!OpenProject(state, ui, host, housekeeping, openPath) || state.SoundList.upperBound() != soundsLeft
            || housekeeping.waveErrorMessages.size() != waveErrors) {
            std::fprintf(stderr, "open of %s failed: %d sounds, %d questions\n", qPrintable(path),
                         int(state.SoundList.upperBound()), int(housekeeping.waveErrorMessages.size()));
            return {};
        }
        QCoreApplication::processEvents();
        open.add(timer.nsecsElapsed() / 1e6);
        const double floorRound = floorMs(path);
        if (floorRound <= 0)
            return {};
        floor.add(floorRound);
    }
    return {open.best, floor.best};
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString path = writeBenchProject(dir.path(), FilesOnDisk::AsSaved);
    if (path.isEmpty())
        return 1;
    std::printf("Project of %d sounds, %lld bytes\n", kSounds, static_cast<long long>(QFileInfo(path).size()));
    ::sync();

    Timing open, save, refresh, parse, select, floor;
    for (int round = 0; round < kRounds; ++round) {
        BuilderState state;
        state.VersionText = kVersion;
        platform::ScriptedUserInterface ui;
        SoundListView view(state);
        view.resize(800, 600);
        view.show();
        ListHost host(view);
        ScriptedHousekeepingDialogs housekeeping;
        QElapsedTimer timer;

        timer.start();
        QString openPath = path;
        if (!OpenProject(state, ui, host, housekeeping, openPath) || state.SoundList.upperBound() != kSounds
            || isSet(state.ProjectModified)) {
            std::fprintf(stderr, "open failed\n");
            return 1;
        }
        QCoreApplication::processEvents();
        open.add(timer.nsecsElapsed() / 1e6);
        const double floorRound = floorMs(path);
        if (floorRound <= 0)
            return 1;
        floor.add(floorRound);

        timer.start();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const ProjectReadResult read = ReadProjectFile(file.readAll(), path, kVersion);
        parse.add(timer.nsecsElapsed() / 1e6);

        timer.start();
        view.setSizeView(round % 2 ? SizeView::Rate : SizeView::Duration);
        view.RefreshAllRows();
        QCoreApplication::processEvents();
        refresh.add(timer.nsecsElapsed() / 1e6);

        timer.start();
        view.selectAll();
        const int selected = view.CountSelected() + view.FirstSelected();
        select.add(timer.nsecsElapsed() / 1e6);
        if (selected != kSounds + 1) {
            std::fprintf(stderr, "selection counted wrong: %d\n", selected);
            return 1;
        }

        state.markModified();
        timer.start();
        if (!SaveProject(state, ui, host, false)) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        save.add(timer.nsecsElapsed() / 1e6);
    }
    report("Open (list filled)", open, 1000);
    report("  reading the file alone", parse, 0);
    report("Save", save, 300);
    report("RefreshAllRows", refresh, 0);
    report("Select all and count", select, 0);
    report("Floor program", floor, 0);
    benchLine("open10k", open.best, floor.best);

    // The check's slow roads: every source missing (one question, answered Delete All), every source changed.
    constexpr int kSentences = kSounds / 50;
    constexpr int kSpeech = kSounds - kSentences;
    QTemporaryDir missingDir;
    const QString missing = writeBenchProject(missingDir.path(), FilesOnDisk::Missing);
    QTemporaryDir changedDir;
    const QString changed = writeBenchProject(changedDir.path(), FilesOnDisk::Changed);
    if (missing.isEmpty() || changed.isEmpty())
        return 1;
    // What was just written reaches the disk before the timing starts, not during it.
    ::sync();
    const OpenTimes missingOpen = timeOpen(missing, kSentences, 1);
    const OpenTimes changedOpen = timeOpen(changed, kSounds, 0);
    if (missingOpen.ours < 0 || changedOpen.ours < 0)
        return 1;
    std::printf("Open, %d sources missing: best %.1f ms (floor %.1f ms)\n", kSpeech, missingOpen.ours,
                missingOpen.floor);
    std::printf("Open, %d sources changed: best %.1f ms (floor %.1f ms)\n", kSpeech, changedOpen.ours,
                changedOpen.floor);
    benchLine("open10k_missing", missingOpen.ours, missingOpen.floor);
    benchLine("open10k_changed", changedOpen.ours, changedOpen.floor);

    // The save's floor: the same bytes through the same atomic, synced save, with nothing made first.
    Timing plainSave;
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
                std::fprintf(stderr, "plain save failed\n");
                return 1;
            }
            plainSave.add(timer.nsecsElapsed() / 1e6);
        }
    }
    benchLine("save10k", save.best, plainSave.best);
    return 0;
}
