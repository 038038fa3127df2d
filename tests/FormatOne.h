#pragma once

// A recording of format 2 rewritten as the versions before it wrote it: format 1, with no
// settings in the header. For games played as those versions played them (no re-aim of a
// held ball, no pause, no entry records), which the corpus and the tests replay.

#include <cstdint>
#include <string>

namespace testformat {

inline std::string formatOne(const std::string& recording)
{
    // magic (8), format version (2), the game version's length (4) and text, the seed (4).
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(recording[10 + i])) << (8 * i);
    const std::size_t settingsAt = 14 + length + 4;
    std::string old = recording.substr(0, settingsAt) + recording.substr(settingsAt + 4);
    old[8] = 1;
    old[9] = 0;
    return old;
}

}  // namespace testformat
