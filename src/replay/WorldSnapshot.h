#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/Camera.h"
#include "app/GameEvents.h"
#include "app/Input.h"
#include "physics/Mass.h"
#include "physics/MassDude.h"
#include "physics/MathHelpers.h"
#include "physics/Spring.h"

// A copy of the whole simulated world, to go back to: every tower mass and spring, every
// free ball, the building rules' held ball and previews, the pointer's input state, the
// camera, the events queued, the screen and the pause, the random stream and the clock's
// state of the game (steady time owed, the last frame's time and advance). The elements
// are copied whole, so a field added to them travels without a line here; the pointers
// between them (a spring's ends, a ball's climb, the selection, the held ball and its
// previews) are kept as places in their lists and made pointers again on restore.
//
// What belongs to the window (its clock reading, the sound's start, the window's size)
// is left as it stands.
class WorldSnapshot {
public:
    // Copies the world as it stands.
    void take();
    // Puts the world back as it was taken: the lists are rebuilt from the copies.
    void restore() const;
    // Bytes the copy holds, for the memory budget of the copies a replay keeps.
    std::size_t bytes() const;
    // A 64-bit FNV-1a over every field of the copy: two worlds with the same fingerprint
    // are the same world, to the last bit of every number.
    std::uint64_t fingerprint() const;

private:
    // Where a pointer of the world pointed: a tower mass, a free ball, or nothing.
    struct Link {
        int mass = -1;  // place in the tower's masses
        int ball = -1;  // place in the swarm
    };
    struct SpringCopy {
        Spring spring;  // its ends not to be read: see endA, endB
        Link endA;
        Link endB;
    };
    struct BallCopy {
        MassDude ball;  // its target and from not to be read: see target, from
        int target = -1;
        int from = -1;
    };
    struct GameCopy {
        std::uint32_t frameMs = 0;
        double dt = 0.0;
        float advanced = 0.0f;
        bool started = false;
        bool steady = false;
        std::int64_t owed = 0;
        int stepsTaken = 0;
        bool reaimHeldBall = true;
    };

    static Mass* pointerOf(const Link& link);

    std::vector<Mass> masses;        // the tower's, in order
    float height = 0.0f;             // the tower list's height, best height and tallest mass
    float best = 0.0f;
    float topX = 0.0f;
    float topY = 0.0f;
    std::vector<SpringCopy> springs;
    std::vector<BallCopy> balls;     // the swarm, in order
    int selected = -1;               // the swarm's selection
    float selectorAngle = 0.0f;
    long spawned = 0;
    int held = -1;                   // the building rules' held ball and preview springs
    int preview1 = -1;
    int preview2 = -1;
    std::optional<Input> input;
    std::optional<Camera> camera;
    std::vector<GameEvents::Event> events;
    int state = 0;                   // gameState
    bool paused = false;             // gamePaused
    RandomState random;
    GameCopy game;
};
