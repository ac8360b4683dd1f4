#pragma once

#include <QString>

// The lip-sync commands' windows, as logic sees them. The Qt implementation is in builder/encoding/widgets;
// tests answer them from a script.

inline const QString kLipSyncTitle = QStringLiteral("Lip Sync");
inline const QString kLipSyncDemoCaption = QStringLiteral("Lip Sync Demo");

// `frmLipSyncWarning`'s buttons.
enum class OverwriteAnswer {
    Yes,
    YesForAll,
    No
};

// `frmLipSync`: shown without blocking while the demo runs; Next and Cancel only set its answer.
class LipSyncDemoWindow {
public:
    enum class Answer {
        Next,
        Cancel
    };
    virtual ~LipSyncDemoWindow() = default;

    // Shows the window under `caption` with an empty text, no answer and both buttons disabled.
    virtual void start(const QString& caption) = 0;
    virtual void setText(const QString& text) = 0;
    // Enables both buttons, gives Next the focus and lets the event loop run until one is pressed; the
    // window going any other way answers Cancel. The buttons are disabled again before it returns.
    virtual Answer waitForAnswer() = 0;
    virtual void dismiss() = 0;
};

class LipSyncDialogs {
public:
    virtual ~LipSyncDialogs() = default;

    // `frmLipSyncWarning` with `text`, modal.
    virtual OverwriteAnswer overwrite(const QString& text) = 0;
    virtual LipSyncDemoWindow& demoWindow() = 0;
};
