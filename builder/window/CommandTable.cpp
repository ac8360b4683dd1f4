#include "builder/window/CommandTable.h"

#include <QHash>

namespace {

using R = EnableRule;

QString s(const char* text) { return QString::fromLatin1(text); }

std::vector<CommandInfo> makeTable()
{
    std::vector<CommandInfo> table = {
        {s("New"), s("&New"), s("Create a new project"), R::Always},
        {s("Open"), s("&Open ..."), s("Open an existing project"), R::Always},
        {s("Save"), s("&Save"), s("Save current project"), R::Open},
        {s("Saveas"), s("Save &as..."), s("Save current project with a different name"), R::Open},
        {s("Options"), s("O&ptions"), s("Set tool options including paths"), R::Always},
        {s("CopyWaves"), s("Copy Wave Files"), s("Copy all source wave files to a folder"), R::Open},
    };
    for (int n = 1; n <= 5; ++n)
        table.push_back({s("FileList") + QString::number(n), QString(), s("Load the selected project"), R::Always});
    const std::vector<CommandInfo> rest = {
        {s("Exit"), s("&Exit"), s("Close Phonaset"), R::Always},
        {s("Add"), s("&Add Wav file"), s("Add wave file(s) to project"), R::Open},
        {s("AddSentence"), s("Add Sen&tence"), s("Add a new sentence to project"), R::Open},
        {s("Cut"), s("Cut"), s("Cut selected files to clipboard"), R::OpenNoTextFocus},
        {s("Copy"), s("Copy"), s("Copy selected files to clipboard"), R::OpenNoTextFocus},
        {s("Paste"), s("Paste"), s("Insert selected files from clipboard"), R::OpenPaste},
        {s("Remove"), s("&Remove"), s("Remove selected file(s) from project"), R::Open},
        {s("Select"), s("&Select all files"), s("Select all files"), R::Open},
        {s("Edit"), s("&Edit Wave File"), s("Edit the selected file with external .wav editor"), R::OpenWavEditor},
        {s("EditDetails"), s("Edit Compression &Details"), s("Edit compression details for selected files"), R::Open},
        {s("EditVolume"), s("Edit &Output Volume"), s("Edit output volume for selected file(s)"), R::Open},
        {s("EditLabel"), s("Edit &Label"), s("Edit labels for selected files"), R::Open},
        {s("SortLabel"), s("Sort by Label"), s("Sort files alphabetically by label"), R::Open},
        {s("AddSilences"), s("Add Standard Silences"), QString(), R::Open},
        {s("ViewSize"), s("View Compressed Size"), QString(), R::Always},
        {s("ViewRate"), s("View Compressed Rate"), QString(), R::Always},
        {s("ViewDuration"), s("View Compressed Duration"), QString(), R::Always},
        {s("Compress"), s("&Compress"), s("Compress selected files"), R::Open},
        {s("StatsSelected"), s("Info - Selected Sounds"), s("Display statistics of selected files"), R::Open},
        {s("StatsChecked"), s("Info - Checkmarked Sounds"), s("Display statistics of checkmarked files"), R::Open},
        {s("Play"), s("&Play Original"), s("Play the selected original file(s)"), R::Open},
        {s("PlayCompressed"), s("Play Compressed"), s("Play selected compressed file(s)"), R::Open},
        {s("PlayRs232"), s("Play RS232 Command"), s("Play Using RS232 Command to Demo/Eval Board"), R::OpenBoardReady},
        {s("Check"), s("Mark as Checked"), s("Select file(s) to include in build"), R::Open},
        {s("Uncheck"), s("Mark as Unchecked"), s("Deselect file(s) to include in build"), R::Open},
        {s("Build"), s("&Build"), s("Build current project"), R::Open},
        {s("Download"), s("Download"), s("Download completed project to demo/eval board"), R::OpenBuilt},
        {s("WaveEditor"), s("&Wave editor"), s("Run external .wav editor"), R::WavEditor},
        {s("HelpContents"), s("&Help Contents"), s("Help contents"), R::Always},
        {s("WebMain"), s("Vexmoor &web site..."), s("Go to Vexmoor web site (needs Internet connection)"), R::Always},
        {s("About"), s("&About..."), QString(), R::Always},
        {s("AddMidi"), s("Add &Midi File"), s("Add an existing MIDI (.MID) file to project"), R::Open},
        {s("AddVoiceOver"), s("Add &VoiceOver File"),
         s("Voice over sounds are speech or sound effects played by the music player"), R::Open},
        {s("Instruments"), s("&Instruments"), s("Edit List of Instruments"), R::Open},
        {s("ViewLogFile"), s("View &Log File"), s("Runs Notepad to View the Log File"), R::OpenTextViewer},
        {s("ViewEncodedFile"), s("View &Encoded File"), s("Runs Notepad to view the encoded Midi File"),
         R::OpenTextViewer},
        {s("SyncAuto"), s("&Auto Generate Sync"), s("Automatically create sync data"), R::Open},
        {s("SyncEdit"), s("&Edit Sync "), s("Edit sync data"), R::Open},
        {s("SyncDemo"), s("&Run Sync Demo"), s("Demonstrate sync data"), R::Open},
        {s("SyncDelete"), s("&Delete Sync"), s("Delete sync data file(s) for selected sound(s)"), R::Open},
        {s("Properties"), s("Properties"), QString(), R::Open},
    };
    table.insert(table.end(), rest.begin(), rest.end());
    for (CommandInfo& command : table) {
        if (command.name == QLatin1String("Cut") || command.name == QLatin1String("Copy")
            || command.name == QLatin1String("Paste") || command.name == QLatin1String("Remove"))
            command.guard = ActionGuard::OutsideTextBoxes;
        else if (command.name == QLatin1String("PlayRs232"))
            command.guard = ActionGuard::BoardReady;
    }
    return table;
}

QStringList split(const char* tools) { return QString::fromLatin1(tools).split(u' ', Qt::SkipEmptyParts); }

}  // namespace

const std::vector<CommandInfo>& commandTable()
{
    static const std::vector<CommandInfo> table = makeTable();
    return table;
}

const CommandInfo* findCommand(const QString& name)
{
    static const QHash<QString, const CommandInfo*> byName = [] {
        QHash<QString, const CommandInfo*> map;
        for (const CommandInfo& command : commandTable())
            map.insert(command.name, &command);
        return map;
    }();
    return byName.value(name, nullptr);
}

const std::vector<CommandBand>& menuBands()
{
    static const std::vector<CommandBand> bands = {
        {s("miFile"), s("&File"),
         split("New | Open | Save Saveas | Options | CopyWaves | FileList1 FileList2 FileList3 FileList4 FileList5 | "
               "Exit")},
        {s("miEditing"), s("&Edit"),
         split("Add AddSentence Cut Copy Paste Remove | Select | Edit EditDetails EditVolume EditLabel | "
               "SortLabel AddSilences")},
        {s("miView"), s("&View"), split("ViewSize ViewRate ViewDuration")},
        {s("miCompress"), s("&Compress"), split("Compress | StatsSelected StatsChecked")},
        {s("miPlay"), s("&Play"), split("Play PlayCompressed PlayRs232")},
        {s("miProject"), s("&Build"), split("Check Uncheck | Build Download")},
        {s("miTools"), s("&Tools"), split("WaveEditor")},
        {s("miHelp"), s("&Help"), split("HelpContents | WebMain | About")},
        {s("miMusic"), s("&Music"), split("AddMidi AddVoiceOver Instruments ViewLogFile ViewEncodedFile")},
        {s("miLipsync"), s("&Lipsync"), split("SyncAuto SyncEdit SyncDemo SyncDelete")},
    };
    return bands;
}

const CommandBand& toolbarBand()
{
    static const CommandBand band = {
        s("tbMain"), s("Project toolbar"),
        split("New Open Save | Add AddSentence Cut Copy Paste Remove Select | Edit EditLabel EditDetails EditVolume | "
              "Play PlayCompressed | Compress | Build Download")};
    return band;
}

const CommandBand& popupBand()
{
    static const CommandBand band = {s("miPopup"), QString(),
                                     split("Add Cut Copy Paste Remove | Play Select PlayCompressed PlayRs232 | Edit "
                                           "EditDetails EditVolume EditLabel | "
                                           "Compress Properties")};
    return band;
}

QString toolbarText(const QString& name)
{
    static const QHash<QString, QString> texts = {
        {s("Add"), s("Add Wave file")},
        {s("AddSentence"), s("Add Sentence")},
        {s("Edit"), s("Edit Wave File")},
        {s("EditLabel"), s("Edit Label")},
        {s("EditDetails"), s("Edit Compression Details")},
    };
    return texts.value(name);
}

QString toolbarTip(const QString& name)
{
    if (name == QLatin1String("Download"))
        return s("Download to KVC4X Demo/Eval Board");
    return QString();
}
