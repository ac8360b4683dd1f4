#pragma once

#include "builder/document/Helpers.h"
#include "platform/LongOperation.h"
#include "platform/Result.h"

#include <QDir>
#include <QString>
#include <QtGlobal>

// What one Build command knows while it runs: the names it writes with, the markers the data writers met
// and the log the user watches. The build driver makes a fresh one for every build and hands it to the
// writers of the linkable module and of the binary outputs.
struct BuildRun {
    QString name;           // the project file's name without folder and extension, in capitals
    QString symbol;         // `ProjectSymbolName`: the name made fit for assembler and C symbols
    QString projectFolder;  // the folder of the project file
    QString binFolder;      // the bin folder of outside programs, also the build's work folder

    bool UsedKZL = false;
    bool UsedKZW = false;
    bool UsedKZH = false;
    bool UsedKZM = false;
    bool UsedPCM = false;
    bool HasVoiceOver = false;
    bool HasMidi = false;
    qint32 LoopLabelCounter = 0;

    // An error a writer goes on after (a sound whose data cannot be copied): the driver shows it at once.
    std::function<void(const platform::Error&)> reportError = [](const platform::Error&) {};
    // The build's window, where the user watches its log; none for a run without one.
    platform::LongOperationMonitor* log = nullptr;

    // `AppendBuildLog`: adds one line to the log the user watches (the window repaints).
    void appendLog(const QString& line) const
    {
        if (log)
            log->appendLogLine(line);
    }

    // Adds the error of a step that failed to the log.
    void logFailure(const platform::Status& step) const
    {
        if (!step)
            appendLog(step.error());
    }

    // Puts a copy of a file the build made in the project folder, or moves a finished one there; the error
    // names both files and the system's reason.
    static platform::Status copyOut(const QString& from, const QString& to)
    {
        return putOut(CopyFileOver, "copy", from, to);
    }
    static platform::Status moveOut(const QString& from, const QString& to)
    {
        return putOut(MoveFileOver, "move", from, to);
    }

private:
    static platform::Status putOut(platform::Status (*put)(const QString&, const QString&), const char* verb,
                                   const QString& from, const QString& to)
    {
        const platform::Status done = put(from, to);
        if (done)
            return {};
        return platform::fail(QStringLiteral("Error: unable to ") + QLatin1String(verb) + QLatin1Char(' ') + from
                              + QStringLiteral(" to ") + to + QStringLiteral(": ") + done.error());
    }
};

// How a writer of the build's outputs failed: the code of its error, whose text the driver shows.
enum BuildFailure : int {
    kBuildRefused = 1,      // a box under the error's title; the user then reads the log before its window goes
    kBuildRefusedOkCancel,  // the same box with OK and Cancel, whose answer changes nothing
    kBuildCannotCreate,     // an output file could not be created: a box, and the build ends at once
    kBuildLogged,           // a line of the log, which the user reads before its window goes
    kBuildWarned,           // a box with the warning icon under the error's own title
};

// A writer's error with the "Build Error" title its box has.
inline platform::Error BuildError(const QString& text, BuildFailure code = kBuildRefused)
{
    return platform::fail(QStringLiteral("Build Error"), text, code);
}

// An output file that could not be created.
inline platform::Error OutputNotCreated(const QString& path, BuildFailure code)
{
    return BuildError(QStringLiteral("Error: unable to create output file ") + path, code);
}

// An output file that could not be written to its end, with the system's reason.
inline platform::Error OutputNotWritten(const QString& path, const QString& reason)
{
    return BuildError(QStringLiteral("Error: unable to write %1: %2").arg(QDir::toNativeSeparators(path), reason),
                      kBuildLogged);
}
