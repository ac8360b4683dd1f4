#pragma once

#include "builder/document/BuilderState.h"
#include "platform/Commands.h"

#include <QString>
#include <functional>

// The builder's busy guard around every command: a command that arrives while another command, the
// start-up or a forwarded project is being handled is dropped, never queued. A command's own guard of the
// table may drop it too (a text box has the focus; the board does not hold the current build).
class BuilderDispatchGate : public platform::DispatchGate {
public:
    // `textBoxFocused` tells whether a description box has the keyboard focus.
    BuilderDispatchGate(BuilderState& state, std::function<bool()> textBoxFocused)
        : m_state(state), m_textBoxFocused(std::move(textBoxFocused))
    {
    }

    bool enter(const QString& name) override;
    void leave() override;

private:
    BuilderState& m_state;
    std::function<bool()> m_textBoxFocused;
};

// Whether `name` is exactly (letter case included) one of the builder's commands.
bool isBuilderCommand(const QString& name);
