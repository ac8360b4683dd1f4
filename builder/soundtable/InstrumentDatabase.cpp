/*
 * Makes one instrument database for a project's MIDI sounds by running an outside bank maker, and
 * appends the result to the source being written. The bin folder is the meeting place: the
 * instrument list, the usage lines taken from the sounds' logs and a list naming the usage file
 * are written there, and the database and the tool's log are read back from there. The inputs must
 * all exist before the tool runs, and its results count only because leftovers of an earlier run
 * were removed first.
 */
#include "builder/soundtable/InstrumentDatabase.h"

#include "builder/document/BuilderState.h"
#include "builder/document/Helpers.h"
#include "builder/encoding/InstrumentList.h"
#include "builder/soundtable/TextLines.h"
#include "platform/LineEnd.h"
#include "platform/TextLines.h"

#include <QDir>
#include <QFile>

namespace {

const QString kInstrumentList = QStringLiteral("_tmp.lst");
const QString kUsageFile = QStringLiteral("_tmp.txt");
const QString kUsageList = QStringLiteral("_tmp.use");
const QString kDatabase = QStringLiteral("_tmp.mca");
const QString kBankLog = QStringLiteral("_tmp.log");
const QString kLogIndent = QStringLiteral("        ");

}  // namespace

// Stops at the first sound whose log cannot be used, before `path` is written. Sounds that are
// unchecked or not MIDI are passed over without looking at their logs.
platform::Status WriteInstrumentUsage(const BuilderState& state, const QString& path)
{
    QStringList usage;
    for (const SoundEntry& sound : state.Project.SoundList()) {
        if (!isSet(sound.Checked) || sound.Type != SoundMidi)
            continue;
        if (!FileExists(sound.LogName))
            return platform::fail(QStringLiteral("%1: no such file").arg(sound.LogName));
        const platform::Result<QStringList> log =
            platform::ReadTextLines(sound.LogName, platform::TextDecoding::Windows1252);
        if (!log)
            return log.failure();
        int i = 0;
        while (i < log->size() && !(*log)[i].startsWith(QLatin1String("NOTESCAN")))
            ++i;
        // Refuses a log without the marker and one whose marker is the last line: with 40 lines,
        // `i` is 40 in the first case and 39 in the second.
        if (i + 1 >= log->size())
            return platform::fail(QStringLiteral("%1 has no note scanner's section").arg(sound.LogName));
        // The section runs to the bank maker's marker or, without one, to the end of the log.
        for (++i; i < log->size() && !(*log)[i].startsWith(QLatin1String("BANKMAKE")); ++i) {
            if (!(*log)[i].startsWith(QLatin1String("INST")))
                continue;
            usage << (*log)[i];
            // Stepping `i` takes the second line of the pair untested: an "INST" at index 12 also
            // takes 13, and the scan resumes at 14.
            if (i + 1 < log->size())
                usage << (*log)[++i];
        }
    }
    return WriteTextLines(path, usage);
}

// Nothing reaches `out` until the database and the log have both been read, so an error return
// leaves the source as it was.
platform::Status WriteInstrumentDatabase(BuilderState& state, BuildRun& run, TextLineWriter& out)
{
    const QDir bin(run.binFolder);
    // The bank maker gets bare file names, which depend on this folder being current. The setting
    // holds for the whole process.
    QDir::setCurrent(run.binFolder);
    // An old database or log left here would be read below as this run's result if the bank maker
    // did not start.
    for (const QString& name : {kUsageList, kUsageFile, kInstrumentList, kDatabase, kBankLog})
        QFile::remove(bin.filePath(name));
    const QString projectLog = QDir(run.projectFolder).filePath(run.name + QStringLiteral(".LOG"));
    QFile::remove(projectLog);

    run.appendLog(QStringLiteral("    creating instrument database ..."));
    if (state.Project.InstrumentList().isEmpty())
        return BuildError(
            QStringLiteral("Error: No instruments selected.  Select instruments using Music\\Instruments menu."));

    QStringList instruments;
    for (const InstrumentEntry& instrument : state.Project.InstrumentList()) {
        if (!isSet(instrument.Checked))
            continue;
        QString path = instrument.Path;
        // A standard instrument is located under the library folder of the settings; another one
        // is used by its stored path.
        if (isSet(instrument.Standard)) {
            if (!FolderExists(state.Settings.KT7Path))
                return BuildError(QStringLiteral("Error: cannot find Trellic path. You need to use ") + kCrLf
                                      + QStringLiteral("the \\File\\options menu to set the Trellic path."),
                                  kBuildRefusedOkCancel);
            // The library's folders in any letter case, as the encoder finds them.
            path = InstrumentFilePath(state.Settings.KT7Path, instrument);
        }
        if (!FileExists(path))
            return BuildError(QStringLiteral("Error: cannot find instrument file:") + kCrLf + path);
        // Each path goes into the list between quotes, so one that cannot stand in a quoted line
        // is refused before anything is written.
        if (!FitsQuotedLine(path))
            return BuildError(QStringLiteral("Error: this instrument file name cannot be passed to the bank maker:")
                              + kCrLf + path);
        instruments << QLatin1Char('"') + path + QLatin1Char('"');
    }
    if (!WriteTextLines(bin.filePath(kInstrumentList), instruments))
        return BuildError(QStringLiteral("Error: unable to make combined instrument database"));

    // The specific reason in the returned status is dropped here; the user sees the general text.
    if (!WriteInstrumentUsage(state, bin.filePath(kUsageFile)))
        return BuildError(QStringLiteral("Error: could not create master instrument usage list.") + kCrLf
                          + QStringLiteral("Possible missing or corrupted log file for a MIDI sound."));
    // Without the list the bank maker would make its database without the usage.
    if (!WriteTextLines(bin.filePath(kUsageList), {kUsageFile}))
        return BuildError(QStringLiteral("Error: unable to make combined instrument database"));

    // The bank maker's messages are its log, read below, so its output is always appended there; it is named
    // by its full path, since the search path does not hold the current folder.
    QString program = FindProgram(bin.filePath(QStringLiteral("bankmake")));
    // Without a match the plain path is tried anyway, so the failure shows up as a missing
    // database and needs no branch of its own.
    if (program.isEmpty())
        program = bin.filePath(QStringLiteral("bankmake"));
    // A bank maker that cannot run leaves no database, which the read below tells.
    static_cast<void>(RunShellCommand(ShellCommand{program,
                                 {kInstrumentList, QStringLiteral("_tmp"), QStringLiteral("MIDTBL_") + run.symbol,
                                  QStringLiteral("-u"), kUsageList},
                                 kBankLog},
                    kFlagFalse));

    const platform::Result<QStringList> database =
        platform::ReadTextLines(bin.filePath(kDatabase), platform::TextDecoding::Windows1252);
    const platform::Result<QStringList> log =
        platform::ReadTextLines(bin.filePath(kBankLog), platform::TextDecoding::Windows1252);
    if (!database || !log) {
        // When both files are unreadable, the database's error is the one logged.
        run.logFailure(!database ? database.failure() : log.failure());
        return BuildError(QStringLiteral("Error: unable to make combined instrument database"));
    }

    // Picks out only what the user should see at once. Lines starting with "***" are shown with a
    // pointer to the full log; a "bytes restricted" line brings up to two lines after it, which
    // are not tested themselves. With a match at index 10 of 12 lines, 10 and 11 are shown and the
    // scan ends.
    for (int i = 0; i < log->size(); ++i) {
        const QString& line = (*log)[i];
        if (line.startsWith(QLatin1String("***"))) {
            run.appendLog(kLogIndent + line);
            run.appendLog(kLogIndent + QStringLiteral("SEE: ") + run.name + QStringLiteral(".LOG"));
        } else if (line.contains(QLatin1String("bytes restricted"))) {
            run.appendLog(kLogIndent + line);
            for (int more = 0; more < 2 && i + 1 < log->size(); ++more)
                run.appendLog(kLogIndent + (*log)[++i]);
        }
    }
    // A failed copy is only logged, since the database itself is already in memory.
    run.logFailure(run.copyOut(bin.filePath(kBankLog), projectLog));

    out.line();
    out.lines(*database);
    return {};
}
