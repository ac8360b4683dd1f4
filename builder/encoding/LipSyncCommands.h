#pragma once

#include "builder/document/BuilderState.h"
#include "platform/Commands.h"

#include <QString>
#include <functional>

class BuilderView;
class CompressDialogs;
class LipSyncDialogs;

namespace platform {
class UserInterface;
}

// What the Lip Sync commands run with. The batch shows its log in the encoding log window. An empty bin
// folder means the program's own (ProgramBinFolder).
struct LipSyncCommandContext {
    BuilderState& state;
    platform::UserInterface& ui;
    std::function<BuilderView&()> view;
    CompressDialogs& compress;
    LipSyncDialogs& dialogs;
    QString binFolder;
};

// True when the selection holds speech sounds and the user agrees to leave the others out.
bool CheckSpeechSelection(const LipSyncCommandContext& context);

// "SyncAuto": the utility analyses every selected speech sound in a batch; returns the number of sounds
// that got new lip-sync data.
int AutoSyncSelected(const LipSyncCommandContext& context);
// "SyncEdit": the first selected speech sound's data in the utility's editor.
void EditSyncSelected(const LipSyncCommandContext& context);
// "SyncDemo": the utility shows each selected speech sound with its data, one after the other.
void DemoSyncSelected(const LipSyncCommandContext& context);
// "SyncDelete": the selected sounds lose their lip-sync data; the files go with the next cleanup.
void DeleteSyncData(const LipSyncCommandContext& context);

void registerLipSyncCommands(platform::CommandRegistry& registry, const LipSyncCommandContext& context);
