#pragma once

#include <QString>

// The window of the board download ("Download Project"): a log of lines, a progress bar from 0 to 100 and
// one button whose caption says what a press does ("Cancel", "Skip", "&OK"). The download runs on the
// user-interface thread and polls the button between its steps; the Qt implementation is modeless over the
// main window.
class DownloadWindow {
public:
    virtual ~DownloadWindow() = default;

    // Shows the window with its first log line, the button "Cancel" not yet pressed and the progress bar at 0.
    virtual void open(const QString& firstLine) = 0;
    // Adds a line below the log's text.
    virtual void appendLine(const QString& line) = 0;
    virtual void setProgress(int percent) = 0;
    // A new caption for the button; the press it had is forgotten.
    virtual void setButton(const QString& caption) = 0;
    // The button was pressed since the window opened or the caption last changed.
    virtual bool buttonPressed() = 0;
    // Keeps the event loop running until the button is pressed.
    virtual void waitForButton() = 0;
    // Closes the window and gives the focus back to the main window.
    virtual void close() = 0;
};
