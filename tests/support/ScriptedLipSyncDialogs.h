#pragma once

#include "builder/encoding/LipSyncDialogs.h"

#include <QStringList>
#include <deque>

// The demo window without a window: it writes down what it shows and answers its waits from a script
// (Cancel when none is left).
class ScriptedLipSyncDemoWindow : public LipSyncDemoWindow {
public:
    QStringList events;  // "open <caption>", "text <text>", "wait", "close"
    std::deque<Answer> answers;

    void start(const QString& caption) override { events << QStringLiteral("open ") + caption; }
    void setText(const QString& text) override { events << QStringLiteral("text ") + text; }
    Answer waitForAnswer() override
    {
        events << QStringLiteral("wait");
        if (answers.empty())
            return Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void dismiss() override { events << QStringLiteral("close"); }
};

// The overwrite question answered from a script (No when none is left); every question is kept.
class ScriptedLipSyncDialogs : public LipSyncDialogs {
public:
    std::deque<OverwriteAnswer> answers;
    QStringList questions;
    ScriptedLipSyncDemoWindow demo;

    OverwriteAnswer overwrite(const QString& text) override
    {
        questions << text;
        if (answers.empty())
            return OverwriteAnswer::No;
        const OverwriteAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    LipSyncDemoWindow& demoWindow() override { return demo; }
};
