#pragma once

#include "builder/document/BuilderState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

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
// the file compares equal to the file's own; invalid when the file does not exist.
QDateTime SourceFileTime(const QString& path);
// Two file times compared in whole seconds.
bool SameFileTime(const QDateTime& first, const QDateTime& second);
// A file time in seconds since the epoch against a stored time, in whole seconds. A stored local time is
// compared as the clock shows it, so no local time has to be converted back to the epoch.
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
