#pragma once

#include <QObject>
#include <QString>

// The user's events as the main window reports them. The window is made before the application (the
// dialogs the application is made from open over the window), so it cannot be handed the application;
// it reports here instead, and the application made from the same bundle listens while it lives. Until
// then the events go nowhere and a close goes on.
class WindowEvents : public QObject {
    Q_OBJECT

Q_SIGNALS:
    // A click on a command's tool, menu item or key.
    void commandTriggered(const QString& name);
    // The window is asked to close; a listener clears `mayClose` to keep it open.
    void closeRequested(bool* mayClose);
    void soundCheckClicked(int index, bool checked);
    // Ctrl alone with Up (-1) or Down (+1) in the sound list.
    void moveSelectionRequested(int direction);
    // Space in the sound list.
    void checkToggleRequested();
    void listDoubleClicked();
    // The description boxes' texts as typed, with "\n" line breaks.
    void projectTextChanged(const QString& boxText);
    void soundTextChanged(const QString& boxText);
    void descriptionFocusChanged(bool focused);
};
