#pragma once

#include "platform/LongOperation.h"

#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <vector>

// The download window without a window: records every line, progress value and button caption, and
// presses its button when the test's condition holds (checked each time the download polls the button).
// The final OK is pressed at once. Its button starts as "Cancel", as the window's does.
class ScriptedDownloadWindow : public platform::LongOperationMonitor {
public:
    void start(const QString& caption) override
    {
        ++opened;
        isOpen = true;
        title = caption;
        lines.clear();
        captions = {QStringLiteral("Cancel")};
        m_pressed = false;
    }
    void appendLogLine(const QString& line) override { lines << line; }
    void setProgress(int percent, int) override { progress.push_back(percent); }
    bool abortRequested() const override { return false; }
    void operationEnded() override {}
    // The download's waits let the simulators' events run, as the window's do.
    void yield() override { QCoreApplication::processEvents(); }
    void setButton(const QString& caption) override
    {
        captions << caption;
        m_pressed = false;
    }
    bool buttonPressed() override
    {
        ++polls;
        if (!m_pressed && pressWhen && pressWhen(*this))
            m_pressed = true;
        return m_pressed;
    }
    void waitForButton() override { ++waits; }
    void dismiss() override
    {
        ++closed;
        isOpen = false;
    }

    QString caption() const { return captions.isEmpty() ? QString() : captions.back(); }

    // Checked at each poll of the button until it first answers true.
    std::function<bool(const ScriptedDownloadWindow&)> pressWhen;

    QString title;
    QStringList lines;
    QStringList captions;
    std::vector<int> progress;
    int opened = 0;
    int closed = 0;
    int waits = 0;
    int polls = 0;
    bool isOpen = false;

private:
    bool m_pressed = false;
};
