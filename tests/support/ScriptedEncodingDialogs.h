#pragma once

#include "builder/encoding/EncodingDialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The encoding dialogs answered from a script: each answer is the closing button and, when given, the
// values the user left in the dialog (else the values it was shown). A dialog with no scripted answer is
// cancelled and counted. Every request is kept as it was made.
class ScriptedEncodingDialogs : public EncodingDialogs {
public:
    void answerCompression(EncodingAnswer answer, std::optional<CompressionSettings> values = std::nullopt)
    {
        m_compression.push_back({answer, std::move(values)});
    }
    void answerVoiceOver(EncodingAnswer answer, std::optional<VoiceOverSettings> values = std::nullopt)
    {
        m_voiceOver.push_back({answer, std::move(values)});
    }

    CompressionDialogResult compressionInfo(const CompressionDialogInput& input) override
    {
        compressionRequests.push_back(input);
        return next<CompressionDialogResult>(m_compression, input.values);
    }

    VoiceOverDialogResult voiceOverEncoding(const VoiceOverDialogInput& input) override
    {
        voiceOverRequests.push_back(input);
        return next<VoiceOverDialogResult>(m_voiceOver, input.values);
    }

    // The instrument editor: what the user does in it, then OK or Cancel. Without a script it is cancelled.
    std::function<void(InstrumentEditor&)> instrumentScript;
    int instrumentEditorShown = 0;
    void editInstruments(InstrumentEditor& editor) override
    {
        ++instrumentEditorShown;
        if (instrumentScript)
            instrumentScript(editor);
        else
            editor.cancel();
    }

    std::vector<CompressionDialogInput> compressionRequests;
    std::vector<VoiceOverDialogInput> voiceOverRequests;
    int unanswered = 0;

private:
    template <typename Values> struct Script {
        EncodingAnswer answer;
        std::optional<Values> values;
    };

    template <typename ResultType, typename Values>
    ResultType next(std::deque<Script<Values>>& scripts, const Values& shown)
    {
        if (scripts.empty()) {
            ++unanswered;
            return ResultType{EncodingAnswer::Cancel, shown};
        }
        const Script<Values> script = scripts.front();
        scripts.pop_front();
        return ResultType{script.answer, script.values.value_or(shown)};
    }

    std::deque<Script<CompressionSettings>> m_compression;
    std::deque<Script<VoiceOverSettings>> m_voiceOver;
};
