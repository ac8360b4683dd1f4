#pragma once

#include <QString>

// The small window the session puts up while the module listens or erases, and the wait cursor. The
// window belongs to the user interface; the session may call it from any thread, so an implementation
// hands the calls to the user-interface thread.
class PromptWindow {
public:
    virtual ~PromptWindow() = default;
    // Disables the active top-level window (or the main window), shows the text over it and puts up the
    // wait cursor.
    virtual void showPrompt(const QString& text) = 0;
    // Takes the window away, enables the window it disabled and restores the cursor.
    virtual void hidePrompt() = 0;
    // Puts up or takes away the wait cursor alone.
    virtual void setWaitCursor(bool on) = 0;
};
