#pragma once

#include "builder/document/BuilderState.h"
#include "builder/encoding/CompressionMethods.h"
#include "builder/encoding/InstrumentEditor.h"

#include <QString>

// The encoding settings dialogs, as logic sees them: the values shown in, the closing button and the
// values as the user left them out. The Qt forms are in builder/encoding/widgets; tests answer them from
// a script.

// How a dialog closed: "True", "TrueForAll", or "False" (Cancel, also the close box).
enum class EncodingAnswer {
    Ok,
    OkForAll,
    Cancel,
};

// What the compression dialog (`frmCompressionInfo`) edits. The combo positions are 0 "None", 1
// "Typical", 2 "Max".
struct CompressionSettings {
    int methodIndex = kDefaultCompressionIndex;  // position in the method list; -1 for no selection
    int dynRange = 0;
    int preemphasis = 0;
    int deemphasis = 0;
    bool silence = true;
    bool ltp = true;

    bool operator==(const CompressionSettings&) const = default;
};

struct CompressionDialogInput {
    QString caption;
    bool showOkForAll = false;
    CompressionSettings values;
};

struct CompressionDialogResult {
    EncodingAnswer answer = EncodingAnswer::Cancel;
    CompressionSettings values;
};

enum class VoiceOverLoop {
    NotLooped,   // NL
    LoopEntire,  // LE
    AttackLoop,  // LA
    LoopOnly,    // LO
};

// What the voice-over dialog (`frmVOEncoding`) edits.
struct VoiceOverSettings {
    bool fourBit = true;
    VoiceOverLoop loop = VoiceOverLoop::LoopOnly;

    bool operator==(const VoiceOverSettings&) const = default;
};

struct VoiceOverDialogInput {
    QString caption;
    bool showOkForAll = false;
    VoiceOverSettings values;
};

struct VoiceOverDialogResult {
    EncodingAnswer answer = EncodingAnswer::Cancel;
    VoiceOverSettings values;
};

class EncodingDialogs {
public:
    virtual ~EncodingDialogs() = default;

    virtual CompressionDialogResult compressionInfo(const CompressionDialogInput& input) = 0;
    virtual VoiceOverDialogResult voiceOverEncoding(const VoiceOverDialogInput& input) = 0;
    // `frmInstruments`, modal: its rows, keys and buttons work on the editor, and it closes after the
    // editor's OK or Cancel.
    virtual void editInstruments(InstrumentEditor& editor) = 0;
};

inline const QString kCompressionInfoCaption = QStringLiteral("Compression Info");
inline const QString kVoiceOverCaption = QStringLiteral("Voice-Over Encoding");

// The pre-emphasis and de-emphasis choices apply to the methods that are not KZ: 4-bit ADPCM and 8-bit PCM.
bool EmphasisEnabled(int methodIndex);
// A voice-over sound's CmpType: "4-BIT " or "8-BIT " and the loop code.
QString VoiceOverMethodText(const VoiceOverSettings& settings);
// Copies the dialog's values into a speech sound.
void ApplyCompressionSettings(const CompressionSettings& settings, SoundEntry& sound);
