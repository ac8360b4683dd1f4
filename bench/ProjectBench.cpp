// Times Open and Save of projects of 1,000, 10,000 and 30,000 sounds on the road a user takes: the
// builder's application and main window as the program builds them (offscreen), with the real "Progress"
// window, the refresh tick and the event loop; and one refresh tick of the open project while the user is
// idle. Each round of ours is followed by a round of the floor (bench/OpenFloor.h; for the tick, one stat of
// each source wave it watches) in the same process, so both meet the machine and its caches in the same
// state; the ratio is taken from the best rounds, and the medians are printed beside them. Also the reader of
// whole files on many small files, as the linkable build reads its encoded files, against plain open, fstat,
// read and close of the same files.

#include "OpenFloor.h"

#include "builder/document/ProjectFile.h"
#include "builder/window/RefreshTick.h"
#include "builder/window/widgets/BuilderProgram.h"
#include "platform/TextLines.h"
#include "support/WaveFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr quint32 kWaveSamples = 100;
constexpr int kRounds = 7;
// A save is short and its fsync varies with the disk's other work: more rounds find its best.
constexpr int kSaveRounds = 21;
// A tick is a few milliseconds, where a single interruption shows: many rounds find its best.
constexpr int kTickRounds = 41;

void fillProject(BuilderState& state, const QString& folder, int soundCount)
{
    const QStringList methods = {"KZL", "KZM", "KZ-2", "KZ-4", "KZ-6", "4-BIT", "8-BIT"};
    for (int i = 1; i <= soundCount; ++i) {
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
        state.Project.appendSound(s);
    }
    state.Project.noteHandleTaken(qint16(soundCount + 1) - 1);
}

// The recordings, encoded and simulation files the project names, with the times the project stored, as a
// project in use has them: opening checks every one.
bool writeProjectFiles(const BuilderState& state, const QString& folder)
{
    for (const char* sub : {"waves", "Big_cmp", "Big_sim"})
        if (!QDir(folder).mkpath(QLatin1String(sub)))
            return false;
    for (const SoundEntry& sound : state.Project.SoundList()) {
        if (sound.Type != SoundSpeech)
            continue;
        if (!writeWave(sound.SrcName, 22050, kWaveSamples))
            return false;
        QFile wave(sound.SrcName);
        if (!wave.open(QIODevice::ReadWrite) || !wave.setFileTime(sound.SrcDateTime, QFileDevice::FileModificationTime))
            return false;
        for (const QString& derived : {sound.CmpName, sound.SimName}) {
            QFile file(derived);
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
    }
    return true;
}

// A project of `soundCount` sounds in `folder`, with its files; its path, or empty.
QString writeBenchProject(const QString& folder, int soundCount, const QString& versionText)
{
    const QString path = folder + QStringLiteral("/Big.vtp");
    BuilderState state;
    state.VersionText = versionText;
    state.Project.setProjectPath(path);
    fillProject(state, folder, soundCount);
    if (!writeProjectFiles(state, folder)) {
        std::fprintf(stderr, "cannot write the project's waves and encoded files\n");
        return QString();
    }
    const ProjectWriteResult written = WriteProjectFile(state.Project.Build(), state.Project.SoundList(), state.Project.InstrumentList(),
                                                        QStringLiteral("benchmark"), path, versionText);
    QFile file(path);
    if (!written.ok() || !file.open(QIODevice::WriteOnly) || file.write(*written) != written->size()) {
        std::fprintf(stderr, "cannot write the project: %s\n", qPrintable(written.error()));
        return QString();
    }
    return path;
}

struct Timing {
    std::vector<double> rounds;
    double best() const { return *std::min_element(rounds.begin(), rounds.end()); }
    double median() const
    {
        std::vector<double> sorted = rounds;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

double timeMs(const std::function<bool()>& work)
{
    QElapsedTimer timer;
    timer.start();
    if (!work())
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// `rounds` rounds of ours, each followed by one of the floor; false when a round failed.
bool interleave(Timing& ours, Timing& floor, const std::function<bool()>& ourRound,
                const std::function<bool()>& floorRound, int rounds = kRounds)
{
    for (int round = 0; round < rounds; ++round) {
        const double our = timeMs(ourRound);
        const double base = timeMs(floorRound);
        if (our < 0 || base < 0)
            return false;
        ours.rounds.push_back(our);
        floor.rounds.push_back(base);
    }
    return true;
}

// The floor of one tick: one stat of each source wave among the sounds a tick watches, the next share of the
// list in turn as the tick takes them, with the paths made beforehand.
class TickFloor {
public:
    explicit TickFloor(const BuilderState& state) : m_watched(sourceWatchCount(state.Project.SoundList().upperBound()))
    {
        for (const SoundEntry& sound : state.Project.SoundList())
            m_paths.push_back(sound.Type == SoundSpeech ? QFile::encodeName(sound.SrcName).toStdString()
                                                        : std::string());
    }

    // False when no wave was found.
    bool round()
    {
        int found = 0;
        for (int n = 0; n < m_watched; ++n) {
            m_cursor = m_cursor + 1 < m_paths.size() ? m_cursor + 1 : 1;
            struct stat info {};
            if (!m_paths[m_cursor].empty() && ::stat(m_paths[m_cursor].c_str(), &info) == 0)
                ++found;
        }
        return found > 0;
    }

private:
    int m_watched;
    std::vector<std::string> m_paths;  // by sound index; empty for a sound without a source wave
    std::size_t m_cursor = 0;
};

// The reader of whole files: as many files as the linkable build of 5,000 sounds reads, of 1 KB each.
constexpr int kWholeFiles = 5000;
constexpr qsizetype kWholeFileSize = 1024;
// A round is a few milliseconds: many rounds find its best.
constexpr int kWholeFileRounds = 41;

// The files to read, written in `folder`; empty when they could not be.
QStringList writeWholeFiles(const QString& folder)
{
    QStringList paths;
    const QByteArray bytes(kWholeFileSize, 'x');
    for (int i = 0; i < kWholeFiles; ++i) {
        const QString path = folder + QStringLiteral("/%1.mca").arg(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        paths.append(path);
    }
    return paths;
}

// The floor of one file: opened, its size taken, read into a buffer of that size, closed. False when a step
// failed or the file was short.
bool readFloor(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool done = ::fstat(fd, &info) == 0;
    if (done) {
        const std::unique_ptr<char[]> bytes(new char[size_t(info.st_size)]);
        done = ::read(fd, bytes.get(), size_t(info.st_size)) == info.st_size;
    }
    return ::close(fd) == 0 && done;
}

// `decimals`: of the milliseconds; a tick's few need more than an open's hundreds.
void benchLine(const char* name, const Timing& ours, const Timing& floor, int decimals = 1)
{
    std::printf("BENCH %s ours=%.*f baseline=%.*f ratio=%.2f\n", name, decimals, ours.best(), decimals, floor.best(),
                ours.best() / floor.best());
    std::printf("  %s median: ours %.*f ms, baseline %.*f ms, ratio %.2f\n", name, decimals, ours.median(), decimals,
                floor.median(), ours.median() / floor.median());
}

// The offscreen platform's warnings of what it cannot do with a window would drown the figures.
void dropPlatformWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// A box or dialog that would wait for a user who is not there ends the benchmark instead of hanging it.
void failOnModalWindows(QApplication& application)
{
    auto* watch = new QTimer(&application);
    QObject::connect(watch, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            std::fprintf(stderr, "the builder asked the user: %s\n", qPrintable(modal->windowTitle()));
            std::_Exit(1);
        }
    });
    watch->start(100);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropPlatformWarnings);
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("phonaset4"));
    application.setQuitOnLastWindowClosed(false);
    failOnModalWindows(application);

    QTemporaryDir settingsFolder;
    SettingsPlaces places;
    places.settingsFile = settingsFolder.filePath(QStringLiteral("ph4.ini"));
    places.programFolder = settingsFolder.path();
    places.registryFile = settingsFolder.filePath(QStringLiteral("registry.ini"));
    BuilderProgram program(places);
    BuilderApplication& builder = program.builder();
    const QString instanceKey = QStringLiteral("phonaset-bench-%1").arg(QCoreApplication::applicationPid());
    if (!builder.startUp({}, QDir::currentPath(), instanceKey)) {
        std::fprintf(stderr, "the builder did not start\n");
        return 1;
    }
    BuilderState& state = builder.state();

    // The figures to measure: the arguments (sizes of projects, "wholefile"), else all.
    QList<int> soundCounts = {1000, 10000, 30000};
    bool wholeFile = true;
    if (argc > 1) {
        soundCounts.clear();
        wholeFile = false;
        for (const QString& argument : application.arguments().mid(1)) {
            if (argument == QLatin1String("wholefile"))
                wholeFile = true;
            else
                soundCounts.append(argument.toInt());
        }
    }
    for (const int soundCount : soundCounts) {
        QTemporaryDir folder;
        const QString path = writeBenchProject(folder.path(), soundCount, state.VersionText);
        if (path.isEmpty())
            return 1;
        // What was just written reaches the disk before the timing starts, not during it.
        ::sync();
        std::printf("Project of %d sounds, %lld bytes\n", soundCount, static_cast<long long>(QFileInfo(path).size()));
        // Opened once as a second instance hands it over; then it is the first recent project of the File menu.
        builder.forwardedMessage(QCoreApplication::applicationPid() + 1, BuilderApplication::kInstanceIdentity, path);
        if (state.Project.ProjectPath() != path) {
            std::fprintf(stderr, "the project did not open\n");
            return 1;
        }
        const std::string projectPath = QFile::encodeName(path).toStdString();

        Timing open;
        Timing openFloor;
        const bool opened = interleave(
            open, openFloor,
            [&] {
                if (!builder.runCommand(QStringLiteral("FileList1")))
                    return false;
                QCoreApplication::processEvents();  // the list is drawn
                return state.Project.SoundList().upperBound() == soundCount && !isSet(state.Project.ProjectModified());
            },
            [&] { return openFloorRound(projectPath) > soundCount; });
        if (!opened) {
            std::fprintf(stderr, "an open of %d sounds failed\n", soundCount);
            return 1;
        }
        const QByteArray name = "open" + QByteArray::number(soundCount / 1000) + "k";
        benchLine(name.constData(), open, openFloor);
        if (soundCount == 1000)
            continue;

        // The user does nothing: a tick changes nothing, and none of it may take the project for changed.
        Timing tick;
        Timing tickFloor;
        TickFloor floor(state);
        const bool ticked = interleave(
            tick, tickFloor,
            [&] {
                builder.refresh();
                return !isSet(state.Project.ProjectModified());
            },
            [&] { return floor.round(); }, kTickRounds);
        if (!ticked) {
            std::fprintf(stderr, "a tick of %d sounds took the project for changed\n", soundCount);
            return 1;
        }
        const QByteArray tickName = "tick" + QByteArray::number(soundCount / 1000) + "k";
        benchLine(tickName.constData(), tick, tickFloor, 2);

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = file.readAll();
        Timing save;
        Timing saveFloor;
        const bool saved = interleave(
            save, saveFloor,
            [&] {
                state.Project.markModified();
                return builder.runCommand(QStringLiteral("Save")) && !isSet(state.Project.ProjectModified());
            },
            [&] { return saveFloorRound(projectPath, std::string_view(bytes.constData(), bytes.size())); },
            kSaveRounds);
        if (!saved) {
            std::fprintf(stderr, "a save of %d sounds failed\n", soundCount);
            return 1;
        }
        const QByteArray saveName = "save" + QByteArray::number(soundCount / 1000) + "k";
        benchLine(saveName.constData(), save, saveFloor);
    }

    if (wholeFile) {
        QTemporaryDir folder;
        const QStringList paths = writeWholeFiles(folder.path());
        if (paths.isEmpty()) {
            std::fprintf(stderr, "cannot write the files to read\n");
            return 1;
        }
        std::vector<std::string> floorPaths;
        for (const QString& path : paths)
            floorPaths.push_back(QFile::encodeName(path).toStdString());
        ::sync();
        std::printf("Whole-file reads of %d files of %lld bytes (goal: ratio at most 1.15)\n", kWholeFiles,
                    static_cast<long long>(kWholeFileSize));
        Timing read;
        Timing readFloorTiming;
        const bool readAll = interleave(
            read, readFloorTiming,
            [&] {
                for (const QString& path : paths) {
                    const platform::Result<QByteArray> bytes = platform::ReadWholeFile(path);
                    if (!bytes || bytes->size() != kWholeFileSize)
                        return false;
                }
                return true;
            },
            [&] {
                for (const std::string& path : floorPaths)
                    if (!readFloor(path))
                        return false;
                return true;
            },
            kWholeFileRounds);
        if (!readAll) {
            std::fprintf(stderr, "a whole-file read failed\n");
            return 1;
        }
        benchLine("wholefile", read, readFloorTiming, 2);
    }
    return 0;
}
