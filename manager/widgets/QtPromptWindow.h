#pragma once

#include "manager/session/PromptWindow.h"

#include <QPointer>
#include <functional>

class QLabel;
class QWidget;

// The prompt the session shows while the module listens or erases: a small window over the main window,
// which it disables, and the wait cursor. Calls from another thread are carried out on the
// user-interface thread before they return, so the prompt is up before the module's wait begins.
class QtPromptWindow : public PromptWindow {
public:
    explicit QtPromptWindow(QWidget* mainWindow);
    ~QtPromptWindow() override;

    void showPrompt(const QString& text) override;
    void hidePrompt() override;
    void setWaitCursor(bool on) override;

    // The prompt's window while it is shown; null otherwise.
    QWidget* promptWidget() const;

private:
    void onUiThread(const std::function<void()>& call);

    QWidget* m_mainWindow;
    QPointer<QLabel> m_prompt;
    QPointer<QWidget> m_disabled;
    int m_cursors = 0;
};
