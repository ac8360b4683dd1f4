#include "builder/window/DispatchGate.h"

#include "builder/window/CommandTable.h"

bool BuilderDispatchGate::enter(const QString& name)
{
    if (isSet(m_state.CommandBusy))
        return false;
    if (const BuilderCommand* command = builderCommands().find(name)) {
        const ActionGuard guard = command->rule.guard;
        if (guard == ActionGuard::OutsideTextBoxes && m_textBoxFocused && m_textBoxFocused())
            return false;
        if (guard == ActionGuard::BoardReady && (!isSet(m_state.BoardLoaded) || isSet(m_state.Project.BuildOutOfDate())))
            return false;
    }
    // The flag must fall again however the action ends (leave() follows), or every later command would be
    // dropped.
    m_state.CommandBusy = kFlagTrue;
    return true;
}

void BuilderDispatchGate::leave() { m_state.CommandBusy = kFlagFalse; }

bool isBuilderCommand(const QString& name) { return builderCommands().contains(name); }
