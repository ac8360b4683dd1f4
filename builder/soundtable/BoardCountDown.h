#pragma once

#include <QElapsedTimer>

struct BuilderState;

// How long the board download waits for a reply, counted in ticks of the refresh timer. The program counts
// with `TimeoutTicks`, which the 300 ms refresh tick takes down while the wait yields; tests and benchmarks
// count on their own, with ticks as short as they need.
class BoardCountDown {
public:
    virtual ~BoardCountDown() = default;
    virtual void start(int ticks) = 0;
    virtual bool expired() const = 0;
};

class RefreshTickCountDown : public BoardCountDown {
public:
    explicit RefreshTickCountDown(BuilderState& state) : m_state(state) {}
    void start(int ticks) override;
    bool expired() const override;

private:
    BuilderState& m_state;
};

// Ticks of a fixed length, measured on the monotonic clock.
class ElapsedCountDown : public BoardCountDown {
public:
    explicit ElapsedCountDown(int tickMilliseconds) : m_tickMilliseconds(tickMilliseconds) {}
    void start(int ticks) override;
    bool expired() const override;

private:
    int m_tickMilliseconds;
    qint64 m_limit = 0;
    QElapsedTimer m_timer;
};
