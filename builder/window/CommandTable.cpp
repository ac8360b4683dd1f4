/*
 * Builds the builder's single table of commands, menus and bars on the first request and hands out
 * the same object afterwards. The rows come first: fixed commands, numbered recent projects and
 * the remaining commands are joined into one list, and pictures are then matched to them by name.
 * Menus and bars hold no commands of their own, only names in a text, so the spelling of a name
 * ties the rows, the pictures, the menus and the dispatch together.
 */
#include "builder/window/CommandTable.h"

#include <vector>

namespace {

using R = EnableRule;
using G = ActionGuard;

// Reads the bytes as Latin-1, so the literals below have to stay within that character set. A null
// pointer gives a null QString, which row() relies on for the columns a command leaves out.
QString s(const char* text) { return QString::fromLatin1(text); }

// A null text stays null: the row has none.
BuilderCommand row(const char* name, const char* menuText, const char* tip, BuilderRule rule,
                   const char* shortcut = nullptr, const char* buttonText = nullptr, const char* buttonTip = nullptr)
{
    // The values are matched by position, so their order has to follow the members of the
    // platform's row type. Pictures are not known here; makeRows() fills them in once all rows
    // exist.
    return {s(name), s(menuText), s(tip), rule, s(shortcut), s(buttonText), s(buttonTip), QString(), QString()};
}

// The order of the rows follows the menus, which is why the list is put together in three parts:
// the commands before the recent projects, the recent projects, and the rest from Exit on.
std::vector<BuilderCommand> makeRows()
{
    // Shortcuts name the desktop's standard keys; a description box keeps the editing keys for its text.
    std::vector<BuilderCommand> rows = {
        row("New", "&New", "Create a new project", {R::Always}, "New"),
        row("Open", "&Open ...", "Open an existing project", {R::Always}, "Open"),
        row("Save", "&Save", "Save current project", {R::Open}, "Save"),
        row("Saveas", "Save &as...", "Save current project with a different name", {R::Open}, "SaveAs"),
        row("Options", "O&ptions", "Set tool options including paths", {R::Always}),
        row("CopyWaves", "Copy Wave Files", "Copy all source wave files to a folder", {R::Open}),
    };
    // Gives FileList1 to FileList5. The File menu in makeMenus() spells out the same five names,
    // so another number of recent projects needs a change in both places.
    for (int n = 1; n <= 5; ++n) {
        // Their captions are the recent projects, set at run time.
        BuilderCommand recent = row("FileList", nullptr, "Load the selected project", {R::Always});
        // The number makes the name unique; no row is left with the bare name "FileList", so a
        // lookup of that text finds nothing.
        recent.name += QString::number(n);
        rows.push_back(recent);
    }
    // A rule written with one value, such as {R::Open}, keeps the default guard None, so the
    // dispatch does not check focus or board for it. Remove differs from Cut and Copy: its enable
    // rule ignores the focus, so it stays enabled while a description box is being edited, and
    // only its guard keeps the Delete key from removing sounds then.
    const std::vector<BuilderCommand> rest = {
        row("Exit", "&Exit", "Close Phonaset", {R::Always}, "Quit"),
        row("Add", "&Add Wav file", "Add wave file(s) to project", {R::Open}, nullptr, "Add Wave file"),
        row("AddSentence", "Add Sen&tence", "Add a new sentence to project", {R::Open}, nullptr, "Add Sentence"),
        row("Cut", "Cut", "Cut selected files to clipboard", {R::OpenNoTextFocus, G::OutsideTextBoxes}, "Cut"),
        row("Copy", "Copy", "Copy selected files to clipboard", {R::OpenNoTextFocus, G::OutsideTextBoxes}, "Copy"),
        row("Paste", "Paste", "Insert selected files from clipboard", {R::OpenPaste, G::OutsideTextBoxes}, "Paste"),
        row("Remove", "&Remove", "Remove selected file(s) from project", {R::Open, G::OutsideTextBoxes}, "Delete"),
        row("Select", "&Select all files", "Select all files", {R::Open}, "SelectAll"),
        row("Edit", "&Edit Wave File", "Edit the selected file with external .wav editor", {R::OpenWavEditor}, nullptr,
            "Edit Wave File"),
        row("EditDetails", "Edit Compression &Details", "Edit compression details for selected files", {R::Open},
            nullptr, "Edit Compression Details"),
        row("EditVolume", "Edit &Output Volume", "Edit output volume for selected file(s)", {R::Open}),
        row("EditLabel", "Edit &Label", "Edit labels for selected files", {R::Open}, nullptr, "Edit Label"),
        row("SortLabel", "Sort by Label", "Sort files alphabetically by label", {R::Open}),
        row("AddSilences", "Add Standard Silences", nullptr, {R::Open}),
        row("ViewSize", "View Compressed Size", nullptr, {R::Always}),
        row("ViewRate", "View Compressed Rate", nullptr, {R::Always}),
        row("ViewDuration", "View Compressed Duration", nullptr, {R::Always}),
        row("Compress", "&Compress", "Compress selected files", {R::Open}),
        row("StatsSelected", "Info - Selected Sounds", "Display statistics of selected files", {R::Open}),
        row("StatsChecked", "Info - Checkmarked Sounds", "Display statistics of checkmarked files", {R::Open}),
        row("Play", "&Play Original", "Play the selected original file(s)", {R::Open}),
        row("PlayCompressed", "Play Compressed", "Play selected compressed file(s)", {R::Open}),
        row("PlayRs232", "Play RS232 Command", "Play Using RS232 Command to Demo/Eval Board",
            {R::OpenBoardReady, G::BoardReady}, "Ctrl+R"),
        row("Check", "Mark as Checked", "Select file(s) to include in build", {R::Open}),
        row("Uncheck", "Mark as Unchecked", "Deselect file(s) to include in build", {R::Open}),
        row("Build", "&Build", "Build current project", {R::Open}),
        row("Download", "&Download", "Download completed project to demo/eval board", {R::OpenBuilt}, nullptr,
            "Download", "Download to KVC4X Demo/Eval Board"),
        row("WaveEditor", "&Wave editor", "Run external .wav editor", {R::WavEditor}),
        row("HelpContents", "&Help Contents", "Help contents", {R::Always}, "HelpContents"),
        row("WebMain", "Vexmoor &web site...", "Go to Vexmoor web site (needs Internet connection)", {R::Always}),
        row("About", "&About...", nullptr, {R::Always}),
        row("AddMidi", "Add &Midi File", "Add an existing MIDI (.MID) file to project", {R::Open}),
        row("AddVoiceOver", "Add &VoiceOver File",
            "Voice over sounds are speech or sound effects played by the music player", {R::Open}),
        row("Instruments", "&Instruments", "Edit List of Instruments", {R::Open}),
        row("ViewLogFile", "View &Log File", "Runs Notepad to View the Log File", {R::OpenTextViewer}),
        row("ViewEncodedFile", "View &Encoded File", "Runs Notepad to view the encoded Midi File", {R::OpenTextViewer}),
        row("SyncAuto", "&Auto Generate Sync", "Automatically create sync data", {R::Open}),
        row("SyncEdit", "&Edit Sync ", "Edit sync data", {R::Open}),
        row("SyncDemo", "&Run Sync Demo", "Demonstrate sync data", {R::Open}),
        row("SyncDelete", "&Delete Sync", "Delete sync data file(s) for selected sound(s)", {R::Open}),
        row("Properties", "Properties", nullptr, {R::Open}),
    };
    // Appended last so that Exit and everything after it follow the recent projects.
    rows.insert(rows.end(), rest.begin(), rest.end());

    // The toolbar's and the pop-up menu's pictures: the desktop theme's where one fits, else our own.
    struct Picture {
        // Has to equal a row's name, letter case included; an entry that matches no row is passed
        // over without a message.
        const char* name;
        // Null where only our own picture is used; the row's themeIcon then stays null.
        const char* theme;
        // Set in every entry, so a row with a theme picture also has one of ours to use.
        const char* own;
    };
    // Every toolbar tool has an entry here. Of the pop-up menu's tools, PlayRs232 and Properties
    // have none and keep their empty icon texts.
    static const Picture pictures[] = {
        {"New", "document-new", "new"},
        {"Open", "document-open", "open"},
        {"Save", "document-save", "save"},
        {"Add", nullptr, "add-wave"},
        {"AddSentence", nullptr, "add-sentence"},
        {"Cut", "edit-cut", "cut"},
        {"Copy", "edit-copy", "copy"},
        {"Paste", "edit-paste", "paste"},
        {"Remove", "edit-delete", "remove"},
        {"Select", "edit-select-all", "select-all"},
        {"Edit", nullptr, "edit-wave"},
        {"EditLabel", nullptr, "edit-label"},
        {"EditDetails", "document-properties", "edit-details"},
        {"EditVolume", "audio-volume-high", "volume"},
        {"Play", "media-playback-start", "play"},
        {"PlayCompressed", nullptr, "play-compressed"},
        {"Compress", nullptr, "compress"},
        {"Build", nullptr, "build"},
        {"Download", nullptr, "download"},
        {"HelpContents", "help-contents", "help"},
    };
    // Open, for example, gets the icon "open" and the theme icon "document-open", while Build gets
    // "build" and a null theme icon. The inner loop does not stop at a match, so if a name stood
    // twice in the pictures the later entry would win.
    for (BuilderCommand& command : rows) {
        for (const Picture& picture : pictures) {
            if (command.name == QLatin1String(picture.name)) {
                command.icon = s(picture.own);
                command.themeIcon = s(picture.theme);
            }
        }
    }
    return rows;
}

// Each menu is given by its own name, its caption and its tools. Every row of makeRows() appears
// in one of these menus except Properties, which is reached from the pop-up menu alone; a new row
// shows up in a menu only when its name is added here too.
std::vector<platform::CommandBand> makeMenus()
{
    using platform::bandTools;
    return {
        {s("miFile"), s("&File"),
         bandTools("New | Open | Save Saveas | Options | CopyWaves | FileList1 FileList2 FileList3 FileList4 "
                   "FileList5 | Exit")},
        {s("miEditing"), s("&Edit"),
         bandTools("Add AddSentence Cut Copy Paste Remove | Select | Edit EditDetails EditVolume EditLabel | "
                   "SortLabel AddSilences")},
        {s("miView"), s("&View"), bandTools("ViewSize ViewRate ViewDuration")},
        {s("miCompress"), s("&Compress"), bandTools("Compress | StatsSelected StatsChecked")},
        {s("miPlay"), s("&Play"), bandTools("Play PlayCompressed PlayRs232")},
        {s("miProject"), s("&Build"), bandTools("Check Uncheck | Build Download")},
        {s("miTools"), s("&Tools"), bandTools("WaveEditor")},
        {s("miHelp"), s("&Help"), bandTools("HelpContents | WebMain | About")},
        {s("miMusic"), s("&Music"), bandTools("AddMidi AddVoiceOver Instruments ViewLogFile ViewEncodedFile")},
        {s("miLipsync"), s("&Lipsync"), bandTools("SyncAuto SyncEdit SyncDemo SyncDelete")},
    };
}

// The same names as in the menus are used again, so a tool on a bar shares the row, rule and guard
// of its menu entry. The pop-up menu has no caption, hence the empty text.
std::vector<platform::CommandBand> makeBars()
{
    using platform::bandTools;
    return {
        {kToolbarBand, s("Project toolbar"),
         bandTools("New Open Save | Add AddSentence Cut Copy Paste Remove Select | Edit EditLabel EditDetails "
                   "EditVolume | Play PlayCompressed | Compress | Build Download")},
        {kPopupBand, QString(),
         bandTools("Add Cut Copy Paste Remove | Play Select PlayCompressed PlayRs232 | Edit EditDetails EditVolume "
                   "EditLabel | Compress Properties")},
    };
}

}  // namespace

const BuilderCommandTable& builderCommands()
{
    // A local static is built once, on the first call, even if several threads arrive together,
    // and the reference stays valid until the program ends.
    static const BuilderCommandTable table(makeRows(), makeMenus(), makeBars());
    return table;
}
