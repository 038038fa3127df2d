#pragma once

#include <cstdint>

// A 64-bit fingerprint of the simulated world, so that a replay can tell the frame where
// it parted ways with the recorded game: 64-bit FNV-1a over, in this order, the screen
// shown, every tower mass (position, velocity, active, anchored, hidden), every free ball
// (position, velocity, state, active, hidden), the number of springs and the camera's
// three offsets, and a byte 1 when play is paused. Floats enter as their bit patterns, so any change in the last bit shows.
class WorldDigest {
public:
    // The digest of the game's world as it stands.
    static std::uint64_t compute();

    WorldDigest& add(std::uint64_t value, int bytes);
    WorldDigest& addFloat(float value);
    WorldDigest& addDouble(double value);
    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;  // the FNV-1a offset basis
};
