#pragma once

#include "builder/document/BuilderState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The folders beside a project file F/N.vtp and the names of a sound's derived files in them. A derived
// name ends in "_" Handle "_" Version, so every encoding gives a new name.
namespace ProjectFolders {

// F/N_cmp: encoded data, encoder logs, lip-sync data and the binary build's files.
QString EncodedFolder(const BuilderState& state);
// F/N_sim: simulation waves.
QString SimulationFolder(const BuilderState& state);

// <sim folder>/'LABEL'_Handle_Version.wav
QString SimFileName(const BuilderState& state, int index);
// <cmp folder>/'LABEL'_Handle_Version.log
QString LogFileName(const BuilderState& state, int index);
// <cmp folder>/'LABEL'_Handle_Version.sync
QString SyncFileName(const BuilderState& state, int index);
// <cmp folder>/Handle.sync: the lip-sync file copied for a pasted sound.
QString CopiedSyncFileName(const BuilderState& state, const SoundEntry& sound);

// Creates both folders where they are missing. Gives one text for each folder that could not be made,
// naming it with the system's reason; none when both are there.
QStringList MakeProjectFolders(const BuilderState& state);
// The same where a missing folder is told later or not at all (errors ignored).
void CreateProjectFolders(const BuilderState& state);

}  // namespace ProjectFolders

// A file's modification time in whole seconds, as the project file stores it, so a time read back from
// the file compares equal to the file's own: RegularFileSeconds as LocalFileTime gives it; invalid when
// there is no such file.
QDateTime SourceFileTime(const QString& path);
// The modification time in seconds since the epoch of a regular file (FileExists), from one stat; nothing
// when there is none.
std::optional<qint64> RegularFileSeconds(const QString& path);
// File times are compared as the local clock shows them, to the second: the text the project file keeps
// (the date() and time() of a stored time, whatever its offset). A clock time of the hour that repeats when
// summer time ends stands for two moments, and which one a conversion back to the epoch picks can differ
// from one conversion to the next; the clock's text is the same every time, on every thread.
bool SameFileTime(const QDateTime& first, const QDateTime& second);
// A file time in seconds since the epoch against a stored time, compared as above: the file's seconds are
// converted once to the local clock, without a look-up of the time zone's file.
bool SameFileTime(qint64 fileSeconds, const QDateTime& stored);
// A file time in seconds since the epoch as SourceFileTime gives it.
QDateTime LocalFileTime(qint64 fileSeconds);

// Brings the names of every sound's existing simulation, log and lip-sync files in line with its current
// label, Handle and Version. A renamed sound marks the project modified. Errors of single files are
// ignored, and no existing file is ever overwritten.
void RenameDerivedFiles(BuilderState& state);
// The same with the hourglass shown meanwhile.
class BuilderView;
void RenameDerivedFiles(BuilderState& state, BuilderView& view);
