#pragma once

#include <QString>
#include <functional>
#include <optional>

// The prompts of adding and removing sounds, as logic sees them: plain values in, the closing button and
// the values out. The Qt forms are in builder/document/widgets; tests answer them from a script.

enum class LabelAnswer {
    Ok,
    OkForAll,  // "Auto Label All": label the rest of the batch from their file names
    Cancel,    // "Set Label Later" (or "Cancel" for a sentence)
};

struct LabelPromptInput {
    QString prompt;  // the line above the box
    QString help;    // the help text, lines separated by CR LF
    QString text;    // the box's text, wholly selected
    bool showOkForAll = false;
    QString cancelCaption;
};

struct LabelPromptResult {
    LabelAnswer answer = LabelAnswer::Cancel;
    QString text;  // the box as the prompt closed
};

enum class RemoveAnswer {
    Yes,
    No,
    YesForAll,
    Cancel,
};

struct RemovePromptInput {
    QString question;
    // One of several selected sounds: "Yes For All" and "Cancel" are shown and Cancel is the cancel
    // button. Otherwise only Yes and No, and No is the cancel button.
    bool several = false;
};

// What the source file properties form shows of one sound.
struct SourceProperties {
    QString path;
    QString size;  // "N samples", or "N bytes" for a MIDI file
    QString sampleRate;
    QString dateTime;
};

// Gives the next sound's properties, or nothing when there is none.
using NextSourceProperties = std::function<std::optional<SourceProperties>()>;

class SoundDialogs {
public:
    virtual ~SoundDialogs() = default;

    virtual LabelPromptResult askLabel(const LabelPromptInput& input) = 0;
    virtual RemoveAnswer askRemove(const RemovePromptInput& input) = 0;
    // The properties form, modal: shows `next()` when it opens and at each OK, and closes when that gives
    // nothing or on Cancel.
    virtual void showProperties(const NextSourceProperties& next) = 0;
};

inline const QString kLabelPromptCaption = QStringLiteral("Request for Label");
inline const QString kRemovePromptCaption = QStringLiteral("Remove");
inline const QString kPropertiesCaption = QStringLiteral("Source File Properties");
