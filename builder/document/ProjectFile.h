#pragma once

#include "builder/document/BuilderRecords.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// The project file (*.vtp): Windows-1252 text with CR LF line ends, sections of key lines each followed by
// one value line, quoted texts that may run over several lines. Reading and writing are pure functions
// between bytes and records: no widget, no message box, no file.


struct ProjectRead {
    ProjectRecords records;
    // The [Copyright] value named another version: the caller warns, and no sound read is current.
    bool versionMismatch = false;
};

// The code of a read's error when the [Copyright] value read before the failure named another version:
// the caller warns before it tells the error.
constexpr int kProjectOfOtherVersion = 1;

// A read's error is what is shown after "Error loading the project!".
using ProjectReadResult = platform::Result<ProjectRead>;
// The file's bytes; an error is what is shown after "Error saving the project!".
using ProjectWriteResult = platform::Result<QByteArray>;

// True when the read, whole or failed, met a [Copyright] value of another version.
inline bool ReadOtherVersion(const ProjectReadResult& read)
{
    return read ? read->versionMismatch : read.failure().code == kProjectOfOtherVersion;
}

// Reads a project file. `projectPath` is the path of the file being read (for the project-relative paths);
// `versionText` is the builder's own `VersionText`. A file with none of the sections, or with a value the
// writer could never write back, is an error: opened, it could only be overwritten or never saved.
ProjectReadResult ReadProjectFile(const QByteArray& bytes, const QString& projectPath, const QString& versionText);

// Writes a project file for `projectPath`.
ProjectWriteResult WriteProjectFile(const BuildSettings& build, const SoundArray& sounds,
                                    const InstrumentArray& instruments, const QString& description,
                                    const QString& projectPath, const QString& versionText);

// The title of the box that refuses the name of a file being added.
inline const QString kWrongFileNameTitle = QStringLiteral("Wrong file name");
// A file about to enter the project whose name the project file cannot hold: refused when it is chosen, in the box
// `kWrongFileNameTitle` that names the file and the character and says how to go on, rather than at every save.
// `stored` is the part of the path the project keeps, when that is not the whole path.
platform::Status CheckAddedFileName(const QString& path, QStringView stored = {});
// The folder Copy Wave Files is to move the sources into, when the project is to keep paths into it: refused,
// naming the folder and the character, when the part the project keeps (`stored`) cannot stand in its file.
platform::Status CheckCopyFolderName(const QString& folder, QStringView stored);

// ".\" + the rest for a path inside the project's folder, else the path unchanged. The rest keeps the
// Windows separators, so projects move between the two systems.
QString MakeProjectRelativePath(const QString& projectPath, const QString& path);
// The full path of a stored value: ".\rest" (or "./rest") lies in the project's folder; "\" counts as "/".
QString ResolveProjectPath(const QString& projectPath, const QString& value);

// True when the [Copyright] value V names a project of this builder's version (`VersionText`).
bool ProjectVersionMatches(const QString& value, const QString& versionText);

// The date value form: "#yyyy-mm-dd hh:mm:ss#", "#yyyy-mm-dd#" at midnight, empty when unset.
QString FormatProjectDate(const QDateTime& dateTime);
// The single-precision form: "." as decimal point, at most seven significant digits, ".5", "1E-06".
QString FormatProjectSingle(float value);
