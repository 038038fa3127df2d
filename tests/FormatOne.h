#pragma once

// A recording this game wrote, rewritten as an older format wrote the same game: the same
// records after a header of that version, whose settings are format 2's bits or, in
// format 1, nothing. For games played as those versions played them (format 1: no re-aim
// of a held ball, no pause, no entry records), which the corpus and the tests replay.

#include <sstream>
#include <string>

#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"

namespace testformat {

// "" when the recording's header cannot be read.
inline std::string asFormat(const std::string& written, int version)
{
    std::istringstream in(written);
    ReplayReader reader(in);
    if (!reader.readHeader())
        return "";
    // magic (8), format version (2), the game version's length (4) and text, the seed (4).
    const std::size_t settingsAt = 8 + 2 + 4 + reader.gameVersion.size() + 4;
    std::string old = written.substr(0, settingsAt);
    old[8] = static_cast<char>(version);
    old[9] = 0;
    if (version >= ReplayFormat::settingsSince)
        ReplayFormat::putLittle(old, reader.settings.steady ? ReplayFormat::steadySteps : 0u, 4);
    return old + written.substr(static_cast<std::size_t>(reader.bytesRead()));
}

inline std::string formatOne(const std::string& recording)
{
    return asFormat(recording, 1);
}

}  // namespace testformat
