#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "replay/Verification.h"

class VerifyRun;

// The best verified games of the replays folder: F2's saves and any recording the player
// copies there, each replayed (VerifyRun) before it is ranked, by its best height. A file
// that does not verify is listed apart with the reason and never ranked. Verifications are
// kept in the cache folder by the SHA-256 of the file's content, with the version of the
// game that made them, so that a file is replayed once.
class HallOfFame {
public:
    static constexpr std::size_t shown = 10;  // games ranked

    struct Entry {
        std::string path;
        std::string name;           // the file's name in the folder, printable
        bool known = false;         // the verification is in (from the cache or a replay)
        Verification verification;
        std::string hash;           // the content's SHA-256 in hex; "" for a file that is no recording
    };

    HallOfFame(std::string folder, std::string cacheFolder);

    // Lists the folder's files: what the cache knows is in at once, the others are handed
    // to run. A file that does not start as a recording is known to be none at once.
    void scan(VerifyRun& run);
    // Takes in what run has verified since (without waiting) and keeps it in the cache.
    // True when an entry came in.
    bool update(VerifyRun& run);
    // Entries still being verified.
    std::size_t pending() const;

    // The verified games, best first, at most `shown`; and the files that did not verify.
    std::vector<const Entry*> ranked() const;
    std::vector<const Entry*> apart() const;
    // A ranked game's row: "12.41 m  37 balls  6 min 12 s  2026-12-13  NAME".
    static std::string row(const Entry& entry);
    // What --records prints.
    std::string table() const;

    // --records: scans the replays folder, verifies what the cache does not know on every
    // core and prints the table. Returns the exit status.
    static int print(std::FILE* out);

    // "2026-12-13", or "" when the recording has no date.
    static std::string date(std::uint64_t recordedAt);

    std::size_t replayed = 0;  // files handed to a replay, not taken from the cache

private:
    std::string cachePath(const Entry& entry) const;
    bool readCache(Entry& entry) const;
    void writeCache(const Entry& entry) const;

    std::string folder;
    std::string cacheFolder;
    std::vector<Entry> entries;           // by name
    std::vector<std::size_t> runIndex;    // the run's index of each entry handed to it, or npos
};
