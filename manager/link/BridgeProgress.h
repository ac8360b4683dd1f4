#pragma once

#include <cstdint>

// Where a relay program download reports how far it is: it adds a range of steps, advances it and removes
// it. The program's progress tracker implements it.
class BridgeProgress {
public:
    virtual std::uint32_t AddRange(int size) = 0;
    virtual void Advance(std::uint32_t key, int n) = 0;
    virtual void RemoveRange(std::uint32_t key) = 0;

protected:
    ~BridgeProgress() = default;
};
