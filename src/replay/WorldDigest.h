#pragma once

#include <cstdint>

// A 64-bit fingerprint of the simulated world, so that a replay can tell the frame where
// it parted ways with the recorded game: 64-bit FNV-1a over, in this order, the screen
// shown, every tower mass (position, velocity, active, anchored, hidden), every free ball
// (position, velocity, state, active, hidden), the number of springs and the camera's
// three offsets, and a byte 1 when play is paused. Floats enter as their bit patterns, so any change in the last bit shows.
//
// From format 3 a recording's digests are whole: whole() covers everything a later frame
// depends on (docs/replay-format.md lists it), so that a change anywhere in the world
// shows at the next recorded digest. compute() stays the digest of formats 1 and 2.
class Mass;

class WorldDigest {
public:
    // The digest of formats 1 and 2 of the game's world as it stands.
    static std::uint64_t compute();
    // The digest of the whole world: every mass and spring whole (a spring's ends as the
    // places of its masses in the lists), every free ball whole, the swarm's selection and
    // count, the random stream's state, the building and input rules' state, the camera,
    // the screen, the pause and the steady game's owed time.
    static std::uint64_t whole();
    // The digest a recording of that format version holds.
    static std::uint64_t ofFormat(std::uint16_t formatVersion);

    WorldDigest& add(std::uint64_t value, int bytes);
    WorldDigest& addFloat(float value);
    WorldDigest& addDouble(double value);
    // Every field of a mass that the world reads, in declaration order (the sprite is
    // drawing's and left out); a free ball's own fields come after it.
    WorldDigest& addMass(const Mass& m);
    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;  // the FNV-1a offset basis
};
