#pragma once

#include <QString>
#include <functional>

// Where a subsystem wires its commands, each by its tool name. The builder's dispatcher implements it; a
// subsystem registers its own commands from its own logic, so a new one never edits the main window.
class CommandRegistry {
public:
    using Handler = std::function<void()>;

    virtual ~CommandRegistry() = default;

    // Wires a command to its action; false when the name is not one of the window's commands.
    virtual bool add(const QString& name, Handler handler) = 0;
};
