/*
 * A wait is armed by start and then polled; one kind watches a counter in the shared BuilderState,
 * the other compares elapsed milliseconds with a limit.
 */
#include "builder/soundtable/BoardCountDown.h"

#include "builder/document/BuilderState.h"

void RefreshTickCountDown::start(int ticks) { m_state.TimeoutTicks = qint16(ticks); }

bool RefreshTickCountDown::expired() const { return m_state.TimeoutTicks == 0; }

void ElapsedCountDown::start(int ticks)
{
    m_limit = qint64(ticks) * m_tickMilliseconds;
    m_timer.start();
}

bool ElapsedCountDown::expired() const { return !m_timer.isValid() || m_timer.elapsed() >= m_limit; }
