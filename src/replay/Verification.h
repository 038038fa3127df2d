#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What replaying a recording headless proves of it: the best height, the balls and the
// time its inputs make, or the frame where the replay parts from its digests, or why the
// file cannot be checked here. A verification is a few numbers and words: it travels as
// text from a child process that replayed the file and is kept in the cache of
// verifications (toText and fromText).
class Verification {
public:
    enum Outcome {
        Verified,      // every digest, the end's digest and its best height matched
        Diverged,      // the replay parted from the recording
        Unusable,      // not a recording, a broken one, or one cut short before its end
        OtherVersion,  // recorded by another version of the game, which alone replays it exactly
    };

    // Replays the file at path headless in this process (the game's world is started
    // afresh) and tells what it proves. ownGame: the player's own game wrote the file, and
    // the replay's work limit does not apply (ReplayPlayer::ownGame).
    static Verification of(const std::string& path, bool ownGame = false);

    // The line --verify prints after the file's name: "verified: best 12.41 m, 37 balls,
    // 6 min 12 s of play, steady, recorded by quorbel 1.0.0 on 2026-12-13", "diverged at
    // frame N, game time T s", or why the file was not verified.
    std::string line() const;
    // 0 verified, 1 diverged, 2 a file that could not be checked.
    int status() const;
    // The status of a run over several files: 2 if any could not be checked, else 1 if
    // any diverged, else 0.
    static int statusOf(const std::vector<Verification>& all);
    // "6 min 12 s", "42 s", "1 h 02 min 05 s".
    static std::string duration(std::uint64_t ms);

    // One field a line, "name value"; fromText takes what toText wrote and returns false
    // for anything else.
    std::string toText() const;
    static bool fromText(const std::string& text, Verification& v);

    Outcome outcome = Unusable;
    std::string reason;            // Unusable, OtherVersion: why; Diverged: what more the replay said
    float best = 0.0f;             // the best height the game reached, meters
    long balls = 0;                // tower masses at the end, as the display counts the balls used
    std::uint64_t gameMs = 0;      // game time played; Diverged: up to the frame that parted
    long frame = 0;                // Diverged: the frame that parted
    bool steady = false;           // the game stepped in fixed steps
    std::string recordedBy;        // the version of the game that recorded it
    std::uint64_t recordedAt = 0;  // seconds since 1970 UTC; 0 when the recording has no date
};
