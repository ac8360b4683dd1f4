#pragma once

#include "builder/document/BuilderState.h"
#include "platform/Commands.h"

#include <QString>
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
    // The application's view, which the command asks for when it runs.
    std::function<BuilderView&()> view;
    EncodingForms& forms;
    // Encodes the sounds of the marked rows (`CompressSounds` with its marked-rows flag).
    std::function<void()> compressMarkedRows;
};

// The method the compression dialog was last left on. Several stored methods share one list row (2-BIT
// and 3-BIT show as 4-BIT, KZL off 8 kHz as a KZ row): a row left where it opened stands for the method the
// sound had, and "for all" hands that on.
struct HeldMethod {
    QString cmpType;
    qint16 cmpRate = 0;
};

// The dialogs' answers for one sound: 1 a setting changed, 0 nothing changed, -1 the user cancelled. A set
// `ask` shows the dialog (with OK For All while `remaining` is above 0) and is cleared by OK For All;
// otherwise the dialog's present values and `held` are taken.
int AskCompressionInfo(BuilderState& state, EncodingForms& forms, int index, Flag& ask, int remaining,
                       HeldMethod& held);
int AskVoiceOverEncoding(BuilderState& state, EncodingForms& forms, int index, Flag& ask, int remaining);

// Command "EditDetails".
void EditCompressionDetails(const CompressionDetailsContext& context);

void registerCompressionDetails(platform::CommandRegistry& registry, const CompressionDetailsContext& context);
