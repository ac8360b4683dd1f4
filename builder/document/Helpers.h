#pragma once

#include "builder/document/BuilderState.h"
#include "platform/FileNames.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <future>
#include <optional>
#include <utility>

// Small shared operations of the builder. Paths use the native "/" separator; file names are never
// changed in letter case.

// Parts of a path selected by a mask: "001" extension, "010" name, "011" name.extension, "100" folder,
// "110" folder/name, "111" folder/name.extension; any other mask gives the empty text.
QString SplitPath(const QString& path, const QString& mask, bool useShort = false);

// The non-empty parts of a text split at every delimiter.
QStringList SplitNonEmpty(const QString& text, const QString& delimiter);

// Whether a name can be written into a list or command file as "name" on a line: no quote or line end in it
// would end the quotes or the line.
bool FitsQuotedLine(const QString& text);

bool FileExists(const QString& path);

// Replaces `target` by a copy of `source`, whole or not at all: a copy that fails leaves the old target as it
// was. The error is the system's reason alone, for the caller to name the files. Work files and derived files
// can be made again from the project, so the copy does not wait for the disk.
platform::Status CopyFileOver(const QString& source, const QString& target);
// Moves `source` to `target`, replacing it; across file systems a copy as above that then removes `source`
// (a move that fails keeps both files as they were).
platform::Status MoveFileOver(const QString& source, const QString& target);
bool FolderExists(const QString& path);

// Linux has no short (8.3) names: the short form is the path itself when it exists, else empty.
QString GetShortPath(const QString& path);
// The absolute form of an existing path, else empty.
QString GetLongPath(const QString& path);

// Files spelt in another letter case, and programs named "x.exe", found as both programs find them.
using platform::FindFileAnyCase;
using platform::FindProgram;

QString MakeLabel(const QString& text);
bool IsValidLabel(const QString& text);
// 'LABEL' or 'LABEL (2)'; the empty text for an index above the list's upper bound.
QString DisplayLabel(const BuilderState& state, int index);

// The moment a local clock shows at `date` and `time`, as a date-time with that clock's offset from UTC:
// the same moment, date and time as the local-time date-time Qt would make, without Qt's look-up of the
// time zone for each one. A clock time the local clock shows twice is left to Qt; one it skips, which Qt
// makes invalid, keeps its date and time at the offset before the skip.
QDateTime LocalClockTime(const QDate& date, const QTime& time);

// LocalClockTime for many clock times at once, as the dates of one project file: a clock hour's offset is
// looked up once. Meant for one piece of work, so a change of the time zone meanwhile is not noticed.
class LocalClock {
public:
    QDateTime at(const QDate& date, const QTime& time);

private:
    QHash<qint64, int> m_offsetOfHour;
};

qint32 ParseNumber(const QString& text);
qint32 ParseHexDigits(const QString& text);
QString FormatHex(qint32 value);

// An outside program's command line: the program, its arguments, and optionally the file its standard
// output is appended to (the command line's " >> file").
struct ShellCommand {
    QString program;
    QStringList arguments;
    QString appendOutputTo;
};

// Runs an outside program from its argument list, never through a shell, through platform::ProcessRunner,
// which lets the event loop run while it waits for the program's end and appends the standard output to the
// file when one is given. Hidden mode (showWindow false) drops the program's other output; visible mode
// shows it. The exit code (-1 for a program ended by a signal), or, when the program could not be started,
// the reason ("not found", "not executable", a log that cannot be opened, ...).
platform::Result<int> RunShellCommand(const ShellCommand& command, Flag showWindow);

// Runs `work` on a thread of its own; when the system can start no more threads, it runs when its result is
// taken instead of failing.
template <typename Work> auto RunBeside(Work&& work)
{
    return std::async(std::launch::async | std::launch::deferred, std::forward<Work>(work));
}
