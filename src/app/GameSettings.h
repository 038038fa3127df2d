#pragma once

#include <cstdint>

// What decides how a game plays out besides the player's input and the frame times. The
// one start of a game takes them, and a recording carries them in its header, so that a
// replay starts the same game.
struct GameSettings {
    std::uint32_t seed = 0;  // of the random stream: the balls' places, climbs and sounds
    bool steady = false;     // the world advances in fixed steps of 1/120 s (--steady)
    // A held ball is re-aimed at the resting pointer whenever the view scrolls or zooms
    // under it. Games recorded in format 1 were played without, and replay so.
    bool reaimHeldBall = true;
    // p and Escape pause play. Games recorded in format 1 were played before the pause
    // existed, when those keys did nothing, and replay so.
    bool pauseKeys = true;
};
