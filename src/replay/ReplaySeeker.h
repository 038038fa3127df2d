#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "replay/ReplayPlayer.h"
#include "replay/WorldSnapshot.h"

// Seeking in a recorded game: the world cannot run backwards, so while a replay plays the
// seeker keeps copies of the whole world (WorldSnapshot) with the replay's position at
// regular steps of game time, and a jump puts back the nearest copy at or before the
// moment asked for and plays the frames from there headless, exactly as they played the
// first time: the world after a jump is the world of playing straight through.
//
// The copies take a memory budget: a copy every intervalMs of game time (5 s at first),
// and when the copies outgrow the budget every other one goes and the interval doubles,
// so that a long recording keeps its copies within the budget at a wider spacing. Ahead
// of what has been shown, lookAhead plays the recording on in slices of spare time and
// keeps copies there too, so that a jump forward is as quick as a jump back.
class ReplaySeeker {
public:
    static constexpr std::uint64_t firstIntervalMs = 5000;       // game time between copies
    static constexpr std::size_t defaultBudget = 64u << 20;      // bytes for all the copies

    // What a recording holds, read without playing it.
    struct Length {
        bool readable = false;  // the frames up to the end or a cut were read
        long frames = 0;
        std::uint64_t ms = 0;   // their total game time, milliseconds
    };

    explicit ReplaySeeker(ReplayPlayer& player);
    ReplaySeeker(const ReplaySeeker&) = delete;
    ReplaySeeker& operator=(const ReplaySeeker&) = delete;

    // Reads every frame of the recording (no simulation) for its length.
    static Length measure(const std::string& path);

    // Once the recorded game has started (Game::start with its settings): reads the first
    // frame and keeps the world of the start.
    void begin();
    // Asks for the world at game time ms: after the last frame whose end is at or before
    // ms (the start for 0). Puts back the nearest copy at once; the frames from there play
    // in advance.
    void seek(std::uint64_t ms);
    // Plays toward the moment asked for, for at most budgetMs of wall time (the player's
    // clock); true once there.
    bool advance(double budgetMs);
    // seek, then every frame to the moment.
    void seekNow(std::uint64_t ms);
    bool seeking() const { return aiming; }
    std::uint64_t target() const { return aim; }
    // Plays the recording on ahead of the world shown, for at most budgetMs of wall time,
    // keeping copies there, and puts the world shown back. False once the whole recording
    // has been looked at.
    bool lookAhead(double budgetMs);
    // The look ahead has reached the end of the recording (or where it parts from it).
    bool lookedAtAll() const { return lookedAll; }

    std::size_t copies() const { return kept.size(); }
    std::size_t memory() const;
    std::uint64_t intervalMs() const { return interval; }
    // The game time the copies reach: how far the recording has been played.
    std::uint64_t reachedMs() const;

    std::size_t budget = defaultBudget;

private:
    struct Copy {
        WorldSnapshot world;
        ReplayPlayer::Position at;
    };

    // After every frame played: a copy when one is due.
    void framePlayed();
    void keep();
    // Every other copy goes (the first stays) and the interval doubles.
    void thin();
    // The last copy at or before ms.
    const Copy* nearest(std::uint64_t ms) const;
    void putBack(const Copy& copy);
    // Whether the next frame ends at or before the moment asked for.
    bool dueBefore(std::uint64_t ms) const;

    ReplayPlayer& player;
    std::vector<Copy> kept;         // in order of game time
    std::uint64_t interval = firstIntervalMs;
    std::size_t bytes = 0;          // what the kept copies hold
    bool aiming = false;
    std::uint64_t aim = 0;
    bool lookedAll = false;         // the look ahead reached the end
    Copy ahead;                     // where the look ahead stopped last
    bool lookedFar = false;         // ahead holds a world
};
