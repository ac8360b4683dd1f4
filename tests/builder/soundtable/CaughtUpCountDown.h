#pragma once

#include "builder/soundtable/BoardCountDown.h"

#include <BoardSimulator.h>

#include <memory>

// The loader's ticks for a board simulator: a wait ends when the board has caught up with what the host sent
// and left a command unanswered, which no further waiting would change; a reply on its way is always waited
// for. So a silent or late board costs no time and a loaded machine cannot end a wait early. The ticks still
// run on the monotonic clock, long, for a wait nothing else ends: a board left waiting for the rest of a
// command (after a reply it garbled) and a broken test, which then fails instead of hanging.
class CaughtUpCountDown : public BoardCountDown {
public:
    // `board` may be replaced between waits (a table of boards).
    explicit CaughtUpCountDown(const std::unique_ptr<boardsim::BoardSimulator>& board) : m_board(board) {}

    void start(int ticks) override { m_ticks.start(ticks); }
    bool expired() const override
    {
        if (m_ticks.expired())
            return true;
        if (!m_board)
            return false;
        m_board->catchUp();
        return m_board->takeUnanswered();
    }

private:
    static constexpr int kTickMs = 1000;
    const std::unique_ptr<boardsim::BoardSimulator>& m_board;
    ElapsedCountDown m_ticks{kTickMs};
};
