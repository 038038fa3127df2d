#pragma once

#include <cstddef>
#include <cstdint>

// What the simulation has done, counted where it is done: every loop over the tower's
// masses or springs or over the free balls adds the elements it went through. A replay
// reads it to hold a recording to the work its size allows; nothing in the game depends
// on it.
class WorkMeter {
public:
    // Elements gone through since the process started; it only grows.
    static std::uint64_t done() { return count; }
    static void add(std::size_t elements) { count += elements; }

private:
    inline static std::uint64_t count = 0;
};
