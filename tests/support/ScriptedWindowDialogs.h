#pragma once

#include "builder/window/WindowDialogs.h"

#include <deque>
#include <optional>
#include <vector>

// The window's dialogs answered from a script: each answer is the closing button and, when given, the
// values the user left in the dialog (else the values it was shown). A dialog with no scripted answer is
// cancelled and counted. Every request is kept as it was made.
class ScriptedWindowDialogs : public WindowDialogs {
public:
    void answerOptions(DialogButton button, std::optional<OptionsValues> values = std::nullopt)
    {
        m_options.push_back({button, std::move(values)});
    }

    OptionsDialogResult options(const OptionsDialogInput& input) override
    {
        optionsRequests.push_back(input);
        OptionsDialogResult result;
        result.values = input.values;
        if (m_options.empty()) {
            ++unanswered;
            return result;
        }
        const OptionsAnswer answer = m_options.front();
        m_options.pop_front();
        result.button = answer.button;
        if (answer.values)
            result.values = *answer.values;
        return result;
    }

    void about() override { ++aboutRequests; }

    std::vector<OptionsDialogInput> optionsRequests;
    int aboutRequests = 0;
    int unanswered = 0;

private:
    struct OptionsAnswer {
        DialogButton button;
        std::optional<OptionsValues> values;
    };
    std::deque<OptionsAnswer> m_options;
};
