#pragma once

#include "builder/document/BuilderState.h"
#include "builder/document/CommandRegistry.h"

#include <QHash>
#include <QString>
#include <functional>

// Runs a command by its tool name under the busy guard: a command that arrives while another command,
// the start-up or a forwarded project is being handled is dropped, never queued.
class CommandDispatcher : public CommandRegistry {
public:
    explicit CommandDispatcher(BuilderState& state) : m_state(state) {}

    // Wires a command of the table to its action; a name that is not in the table is refused (false).
    bool add(const QString& name, Handler handler) override;
    bool hasHandler(const QString& name) const { return m_handlers.contains(name); }
    // Tells whether a description box has the keyboard focus; the commands that act outside text boxes
    // do nothing then.
    void setTextBoxFocused(std::function<bool()> query) { m_textBoxFocused = std::move(query); }

    // Compares the name exactly with the table's names and runs the matching action. False when the
    // command was dropped (busy), is unknown, has no action yet or its guard kept it from running (a text
    // box has the focus; the board does not hold the current build).
    bool dispatch(const QString& name);

private:
    BuilderState& m_state;
    QHash<QString, Handler> m_handlers;
    std::function<bool()> m_textBoxFocused;
};
