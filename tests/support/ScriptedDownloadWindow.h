#pragma once

#include "builder/soundtable/DownloadWindow.h"

#include <QStringList>

#include <functional>
#include <vector>

// The download window without a window: records every line, progress value and button caption, and
// presses its button when the test's condition holds (checked each time the download polls the button).
// The final OK is pressed at once.
class ScriptedDownloadWindow : public DownloadWindow {
public:
    void open(const QString& firstLine) override
    {
        ++opened;
        isOpen = true;
        lines = {firstLine};
        captions = {QStringLiteral("Cancel")};
        m_pressed = false;
    }
    void appendLine(const QString& line) override { lines << line; }
    void setProgress(int percent) override { progress.push_back(percent); }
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
    void close() override
    {
        ++closed;
        isOpen = false;
    }

    QString caption() const { return captions.isEmpty() ? QString() : captions.back(); }

    // Checked at each poll of the button until it first answers true.
    std::function<bool(const ScriptedDownloadWindow&)> pressWhen;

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
