#pragma once

#include "builder/document/BuilderState.h"
#include "builder/document/CommandRegistry.h"

#include <functional>

class BuilderView;
class EncodingForms;
namespace platform {
class UserInterface;
}

// Edit Compression Details: the method and options of each selected speech sound and the encoding of each
// selected voice-over sound, through the dialogs that keep their last values.

struct CompressionDetailsContext {
    BuilderState& state;
    platform::UserInterface& ui;
    // The view at the time the command runs: the window is attached after the commands are registered.
    std::function<BuilderView&()> view;
    EncodingForms& forms;
    // Encodes the sounds of the marked rows (`CompressSounds` with its marked-rows flag).
    std::function<void()> compressMarkedRows;
};

// The dialogs' answers for one sound: 1 a setting changed, 0 nothing changed, -1 the user cancelled. A set
// `ask` shows the dialog (with OK For All while `remaining` is above 0) and is cleared by OK For All;
// otherwise the dialog's present values are taken.
int AskCompressionInfo(BuilderState& state, EncodingForms& forms, int index, Flag& ask, int remaining);
int AskVoiceOverEncoding(BuilderState& state, EncodingForms& forms, int index, Flag& ask, int remaining);

// Command "EditDetails".
void EditCompressionDetails(const CompressionDetailsContext& context);

void registerCompressionDetails(CommandRegistry& registry, const CompressionDetailsContext& context);
