#pragma once

#include "builder/soundtable/BuildDialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// The Build command's dialogs answered from a script. Each Build Options answer is the closing button and
// a change the user makes to the values shown; a dialog with no scripted answer is cancelled and counted.
// The log window keeps its text and writes down what happened to it, in order: "open", "wait", "close".
class ScriptedBuildDialogs : public BuildDialogs, private platform::LongOperationMonitor {
public:
    using Edit = std::function<void(BuildOptionsValues&)>;

    void answerOptions(BuildDialogButton button, Edit edit = {}) { m_answers.push_back({button, std::move(edit)}); }

    BuildOptionsResult buildOptions(const BuildOptionsInput& input) override
    {
        optionsRequests.push_back(input);
        BuildOptionsResult result{BuildDialogButton::Cancel, input.values};
        if (m_answers.empty()) {
            ++unanswered;
            return result;
        }
        Answer answer = m_answers.front();
        m_answers.pop_front();
        result.button = answer.button;
        if (answer.edit)
            answer.edit(result.values);
        return result;
    }

    platform::LongOperationMonitor& buildLog() override { return *this; }

    std::vector<BuildOptionsInput> optionsRequests;
    int unanswered = 0;
    QStringList log;  // the log window's lines since it was last opened
    QStringList events;
    std::function<void()> onWait;

private:
    void start(const QString&) override
    {
        log.clear();
        events << QStringLiteral("open");
    }
    void appendLogLine(const QString& line) override { log << line; }
    void setProgress(int, int) override {}
    bool abortRequested() const override { return false; }
    void operationEnded() override {}
    void yield() override {}
    void setButton(const QString&) override {}
    bool buttonPressed() override { return false; }
    void waitForButton() override
    {
        events << QStringLiteral("wait");
        if (onWait)
            onWait();
    }
    void dismiss() override { events << QStringLiteral("close"); }

    struct Answer {
        BuildDialogButton button;
        Edit edit;
    };
    std::deque<Answer> m_answers;
};
