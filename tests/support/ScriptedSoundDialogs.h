#pragma once

#include "builder/document/SoundDialogs.h"

#include <deque>
#include <optional>
#include <vector>

// The label and removal prompts answered from a script. A label answer may give the text the user typed
// (else the box keeps the text it was shown). A prompt with no scripted answer is cancelled and counted.
// Every request is kept as it was made.
class ScriptedSoundDialogs : public SoundDialogs {
public:
    void answerLabel(LabelAnswer answer, std::optional<QString> text = std::nullopt)
    {
        m_labels.push_back({answer, std::move(text)});
    }
    void answerRemove(RemoveAnswer answer) { m_removes.push_back(answer); }
    // The properties form: OK (true) or Cancel (false) for each sound it shows; without a script, OK.
    void answerProperties(bool ok) { m_properties.push_back(ok); }

    LabelPromptResult askLabel(const LabelPromptInput& input) override
    {
        labelRequests.push_back(input);
        if (m_labels.empty()) {
            ++unanswered;
            return {LabelAnswer::Cancel, input.text};
        }
        const LabelScript script = m_labels.front();
        m_labels.pop_front();
        return {script.answer, script.text.value_or(input.text)};
    }

    RemoveAnswer askRemove(const RemovePromptInput& input) override
    {
        removeRequests.push_back(input);
        if (m_removes.empty()) {
            ++unanswered;
            return input.several ? RemoveAnswer::Cancel : RemoveAnswer::No;
        }
        const RemoveAnswer answer = m_removes.front();
        m_removes.pop_front();
        return answer;
    }

    void showProperties(const NextSourceProperties& next) override
    {
        ++propertiesShown;
        for (auto shown = next(); shown; shown = next()) {
            properties.push_back(*shown);
            const bool ok = m_properties.empty() || m_properties.front();
            if (!m_properties.empty())
                m_properties.pop_front();
            if (!ok)
                return;
        }
    }

    std::vector<LabelPromptInput> labelRequests;
    int propertiesShown = 0;
    std::vector<SourceProperties> properties;  // every sound the form showed, in order
    std::vector<RemovePromptInput> removeRequests;
    int unanswered = 0;

private:
    struct LabelScript {
        LabelAnswer answer;
        std::optional<QString> text;
    };
    std::deque<LabelScript> m_labels;
    std::deque<RemoveAnswer> m_removes;
    std::deque<bool> m_properties;
};
