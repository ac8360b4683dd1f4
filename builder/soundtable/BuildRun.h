#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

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

    // `AppendBuildLog`: adds one line to the log the user watches (the window repaints).
    std::function<void(const QString&)> appendLog = [](const QString&) {};
};

// How a writer of the build's outputs ended.
enum class BuildWriteResult {
    Written,
    CannotCreate,  // the output file could not be created; the driver shows its error box
    Failed,        // the writer has already shown or logged why
};
