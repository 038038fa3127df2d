#pragma once

#include <cstdint>

// What decides how a game plays out besides the player's input and the frame times, in
// one value: the options fill it, the one start of a game takes it, and a recording
// writes it whole into its header and reads it back, so that a replay starts the same
// game. A new setting is a field here, its option, its two lines of the header
// (ReplayFormat::putSettings and ReplayFormat::setSetting) and its use.
struct GameSettings {
    std::uint32_t seed = 0;  // of the random stream: the balls' places, climbs and sounds
    bool steady = false;     // the world advances in fixed steps of 1/120 s (--steady)

    // The rules of the recording format a replayed game was played under; a new game
    // plays by today's. They follow from the format's version, not from the header's
    // settings.

    // A held ball is re-aimed at the resting pointer whenever the view scrolls or zooms
    // under it. Games recorded in format 1 were played without, and replay so.
    bool reaimHeldBall = true;
    // Home brings the view back over the tower. Games recorded before the key existed
    // replay with it doing nothing, as it did then.
    bool homeKey = true;
    // p and Escape pause play. Games recorded in format 1 were played before the pause
    // existed, when those keys did nothing, and replay so.
    bool pauseKeys = true;
};
