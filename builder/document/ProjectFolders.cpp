/*
 * Builds the paths of a project's derived files, makes the two folders that hold them, compares
 * file times and renames derived files when the names they should have change. Each path is
 * computed afresh from the project path and the sound's record, so a changed label, Handle or
 * Version makes the stored name differ from the computed one. RenameDerivedFiles closes that gap
 * by moving the file first and updating the record after. The time functions reduce a file's time
 * to whole seconds on the local clock, so that both sides of a comparison have the same form.
 */
#include "builder/document/ProjectFolders.h"

#include "builder/document/BuilderView.h"
#include "builder/document/Helpers.h"

#include <QFile>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace ProjectFolders {

namespace {

// The digits select parts of the path: for F/N.vtp, "100" gives F here and "010" gives N in
// projectName.
QString projectFolder(const BuilderState& state) { return SplitPath(state.Project.ProjectPath(), QStringLiteral("100")); }

QString projectName(const BuilderState& state) { return SplitPath(state.Project.ProjectPath(), QStringLiteral("010")); }

// With Handle 12 and Version 3 the name ends in "_12_3" plus the extension. The index must be a
// valid one in the sound list.
QString derivedName(const BuilderState& state, int index, const QString& folder, const QString& extension)
{
    const SoundEntry& sound = state.Project.SoundList()[index];
    return folder + QLatin1Char('/') + DisplayLabel(state, index) + QLatin1Char('_') + QString::number(sound.Handle)
           + QLatin1Char('_') + QString::number(sound.Version) + extension;
}

}  // namespace

QString EncodedFolder(const BuilderState& state)
{
    return projectFolder(state) + QLatin1Char('/') + projectName(state) + QStringLiteral("_cmp");
}

QString SimulationFolder(const BuilderState& state)
{
    return projectFolder(state) + QLatin1Char('/') + projectName(state) + QStringLiteral("_sim");
}

QString SimFileName(const BuilderState& state, int index)
{
    return derivedName(state, index, SimulationFolder(state), QStringLiteral(".wav"));
}

QString LogFileName(const BuilderState& state, int index)
{
    return derivedName(state, index, EncodedFolder(state), QStringLiteral(".log"));
}

QString SyncFileName(const BuilderState& state, int index)
{
    return derivedName(state, index, EncodedFolder(state), QStringLiteral(".sync"));
}

QString CopiedSyncFileName(const BuilderState& state, const SoundEntry& sound)
{
    return EncodedFolder(state) + QLatin1Char('/') + QString::number(sound.Handle) + QStringLiteral(".sync");
}

QStringList MakeProjectFolders(const BuilderState& state)
{
    QStringList failures;
    for (const QString& folder : {SimulationFolder(state), EncodedFolder(state)}) {
        std::error_code error;
        // With an error code passed in, a failure is reported instead of thrown, and a folder that
        // already exists is no error. The loop goes on after a failure, so the second folder is
        // still tried.
        std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
        if (error)
            failures << QStringLiteral("unable to make the folder %1: %2")
                            .arg(folder, QString::fromLocal8Bit(error.message()));
    }
    return failures;
}

void CreateProjectFolders(const BuilderState& state) { MakeProjectFolders(state); }

}  // namespace ProjectFolders

QDateTime SourceFileTime(const QString& path)
{
    // Not QFileInfo::lastModified(), which has no time for a file of the epoch's first second.
    const std::optional<qint64> seconds = RegularFileSeconds(path);
    return seconds ? LocalFileTime(*seconds) : QDateTime();
}

std::optional<qint64> RegularFileSeconds(const QString& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts, while a folder or device
    // gives nothing.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return qint64(info.st_mtim.tv_sec);
}

namespace {

// The clock text of a stored time and of a local clock, to the second.
bool sameClock(const QDateTime& stored, const tm& clock)
{
    const QDate date = stored.date();
    const QTime time = stored.time();
    // tm counts years from 1900 and months from 0: March 2024 is tm_year 124 and tm_mon 2.
    return date.year() == clock.tm_year + 1900 && date.month() == clock.tm_mon + 1 && date.day() == clock.tm_mday
           && time.hour() == clock.tm_hour && time.minute() == clock.tm_min && time.second() == clock.tm_sec;
}

}  // namespace

bool SameFileTime(const QDateTime& first, const QDateTime& second)
{
    // Two unset times count as equal; an unset and a set one differ.
    if (!first.isValid() || !second.isValid())
        return first.isValid() == second.isValid();
    const QTime firstTime = first.time();
    const QTime secondTime = second.time();
    return first.date() == second.date() && firstTime.hour() == secondTime.hour()
           && firstTime.minute() == secondTime.minute() && firstTime.second() == secondTime.second();
}

bool SameFileTime(qint64 fileSeconds, const QDateTime& stored)
{
    // Here the file's time is known, so an unset stored time can't match it.
    if (!stored.isValid())
        return false;
    const time_t seconds = time_t(fileSeconds);
    tm local{};
    // localtime_r, unlike localtime and Qt's conversions, does not look at the time zone's file each time.
    return localtime_r(&seconds, &local) && sameClock(stored, local);
}

QDateTime LocalFileTime(qint64 fileSeconds)
{
    const time_t seconds = time_t(fileSeconds);
    tm local{};
    // The conversion fails when the year doesn't fit in tm.
    if (!localtime_r(&seconds, &local))
        return QDateTime::fromSecsSinceEpoch(fileSeconds);
    return LocalClockTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                          QTime(local.tm_hour, local.tm_min, local.tm_sec));
}

namespace {

// Renames one derived file to its computed name; true when the file now has that name.
bool renameTo(const QString& stored, const QString& wanted)
{
    // False also when the name is already right, so the caller leaves the record alone.
    if (stored.isEmpty() || stored == wanted || !QFile::exists(stored))
        return false;
    if (QFile::exists(wanted))
        return false;  // never replace another file
    return QFile::rename(stored, wanted);
}

}  // namespace

void RenameDerivedFiles(BuilderState& state)
{
    // A sound whose files already have their names is not touched.
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        const SoundEntry& sound = state.Project.SoundList()[i];
        const auto rename = [&](QString SoundEntry::*name, const QString& wanted) {
            // The record is opened for editing only after the file has moved; if the rename fails,
            // it keeps the old name, where the file still is.
            if (renameTo(sound.*name, wanted))
                (*state.Project.editSound(i)).*name = wanted;
        };
        // Simulation and log names follow only while the encoding is current; logs only for MIDI
        // and voice-over sounds.
        if (isSet(sound.CmpCurrent) && sound.Type != SoundSentence) {
            rename(&SoundEntry::SimName, ProjectFolders::SimFileName(state, i));
            if (sound.Type == SoundMidi || sound.Type == SoundVoiceOver)
                rename(&SoundEntry::LogName, ProjectFolders::LogFileName(state, i));
        }
        // Outside the check above, so lip-sync files are renamed for sentences and for sounds with
        // an outdated encoding too.
        if (!sound.SyncName.isEmpty())
            rename(&SoundEntry::SyncName, ProjectFolders::SyncFileName(state, i));
    }
}

void RenameDerivedFiles(BuilderState& state, BuilderView& view)
{
    view.setBusyPointer(true);
    RenameDerivedFiles(state);
    view.setBusyPointer(false);
}
