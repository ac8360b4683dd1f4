#include "builder/window/CommandDispatcher.h"

#include "builder/window/CommandTable.h"

bool CommandDispatcher::add(const QString& name, Handler handler)
{
    if (!findCommand(name) || !handler)
        return false;
    m_handlers.insert(name, std::move(handler));
    return true;
}

bool CommandDispatcher::dispatch(const QString& name)
{
    if (isSet(m_state.CommandBusy))
        return false;
    m_state.CommandBusy = kFlagTrue;
    // The flag must fall again however the action ends, or every later command would be dropped.
    struct BusyReset {
        BuilderState& state;
        ~BusyReset() { state.CommandBusy = kFlagFalse; }
    } reset{m_state};

    const CommandInfo* command = findCommand(name);
    auto handler = m_handlers.constFind(name);
    if (handler == m_handlers.constEnd() || !command)
        return false;
    if (command->guard == ActionGuard::OutsideTextBoxes && m_textBoxFocused && m_textBoxFocused())
        return false;
    if (command->guard == ActionGuard::BoardReady && (!isSet(m_state.BoardLoaded) || isSet(m_state.BuildOutOfDate)))
        return false;
    // A copy, so that an action may rewire commands while it runs.
    Handler action = *handler;
    action();
    return true;
}
