#pragma once

#include "builder/document/BuilderState.h"
#include "builder/document/BuilderView.h"
#include "builder/document/SoundDialogs.h"
#include "platform/Commands.h"
#include "platform/Result.h"

#include <QString>
#include <functional>

namespace platform {
class UserInterface;
}

// Putting sounds into the project and taking them out: Add Sentence, Add wave files, Add voice-over
// files and Remove, with the label rules they share.

// What adding a wave file asks of the encoding subsystem.
class NewSoundEncoding {
public:
    virtual ~NewSoundEncoding() = default;

    // Shows the compression dialog (the voice-over dialog for a `SoundVoiceOver`) captioned after
    // `fileName` while `askEncoding` is set, with its "for all" button when `several`, and copies the
    // dialog's settings into the sound. False when the user cancelled. An "OK For All" clears
    // `askEncoding`, so the rest of a batch takes the same settings unasked.
    virtual bool chooseEncoding(SoundEntry& sound, const QString& fileName, bool several, Flag& askEncoding) = 0;
};

struct SoundCommandContext {
    BuilderState& state;
    platform::UserInterface& ui;
    // The application's view, which a command asks for when it runs.
    std::function<BuilderView&()> view;
    SoundDialogs& dialogs;
    NewSoundEncoding& encoding;
};

// The label prompt's help text, naming the prefix the application puts before every label ("SND_", "MID_").
QString LabelHelpText(const QString& prefix);
// The help text for wave files and sentences.
extern const QString kSoundLabelHelp;

// The code of the error of a project that has no Handle left: its box is a warning, where a refused file's
// is an error.
constexpr int kNoHandleLeft = 1;

// The next free Handle, moving `NextHandle` on. When the 16-bit counter has no Handle left, the error
// (`kNoHandleLeft`) says so: a larger Handle would make the project unreadable.
platform::Result<qint32> TakeNextHandle(BuilderState& state);

// Gives sound `index` the label with its place among equal labels.
void SetLabel(BuilderState& state, const QString& text, int index);
// Asks before sound `index` joins the label `text` that another sound holds; false when the user refused,
// true without a question when no other sound holds it.
bool ConfirmSharedLabel(const BuilderState& state, platform::UserInterface& ui, const QString& text, int index);
// Removes sound `index`; later sounds move up one place.
void DeleteSound(BuilderState& state, int index);
// True unless a sound before `index` has the same label: only the first of equal labels is checked.
Flag FirstOfItsLabel(const BuilderState& state, int index);
// The label of a file being added: its name made a label, or what the user enters while `askLabel` is set
// (Set Label Later gives none); OK For All stops the asking for the files after it.
QString FileLabel(const SoundCommandContext& context, const QString& path, const QString& prompt, const QString& help,
                  Flag several, Flag& askLabel);
// Appends `record` labelled `label`, checked when it is the first of its label, and renames the derived files.
void AppendLabelledSound(BuilderState& state, const SoundEntry& record, const QString& label);
// A new sound of `type` from the file at `path`, at full volume, with the next Handle; `TakeNextHandle`'s
// error when no Handle is left.
platform::Result<SoundEntry> NewFileSound(BuilderState& state, SoundType type, const QString& path);
// Unselects every row of the list, also when the view has not been rebuilt yet.
void UnselectAllRows(const BuilderState& state, BuilderView& view);

// What an add of several files (wave, voice-over or MIDI files) asks its road for: the open dialog's title and
// filter, and the add of one chosen file (`several` when more than one was chosen), whose error ends the
// batch: a refused file's error carries its box's title and text, a cancelled prompt's or a missing file's
// none.
struct FileAddRoad {
    QString title;
    QString filter;
    std::function<platform::Status(const QString& path, Flag several)> addFile;
};
// The add of several files: refused without a project; the files chosen in the open dialog at `LastWavPath`,
// which becomes their folder; each added in turn until the first the road refuses, whose error is shown; the
// list rebuilt with exactly the new rows selected when it held sounds before; the project modified only when
// a sound was added.
void AddChosenFiles(const SoundCommandContext& context, const FileAddRoad& road);

// Asks for a label until a valid one or Cancel; Cancel gives the empty label. `answer` receives the
// button that closed the prompt.
QString AskLabel(platform::UserInterface& ui, SoundDialogs& dialogs, const LabelPromptInput& input,
                 LabelAnswer* answer = nullptr);

// Command "AddSentence" with two empty texts; standard silences pass a label and their definition.
bool AddNewSentence(const SoundCommandContext& context, const QString& label, const QString& sentence);
// Commands "Add" (voiceOver false) and "AddVoiceOver" (true).
void AddWaveFiles(const SoundCommandContext& context, Flag voiceOver);
// One file of an add: done when it became a sound, else the wave check's or `TakeNextHandle`'s error, or an
// error without text when the compression dialog was cancelled. `askEncoding` and `askLabel` carry the
// batch's "for all" answers; `several` shows the prompts' "for all" buttons.
platform::Status AddWaveFile(const SoundCommandContext& context, const QString& path, Flag& askEncoding, Flag& askLabel,
                             Flag several, Flag voiceOver);
// Command "Remove".
void RemoveSounds(const SoundCommandContext& context);

// Wires Add, AddVoiceOver, AddSentence and Remove (AddMidi: registerMidiCommands). The context's references must outlive the registry.
void registerSoundCommands(platform::CommandRegistry& registry, const SoundCommandContext& context);
