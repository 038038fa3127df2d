#pragma once

// A recording this game wrote, rewritten as an older format wrote the same game: a header
// of that version, whose settings are format 2's bits or, in format 1, nothing, and the
// same events and frames, whose digests (and end) are that format's, taken from a replay
// of the game under that format's rules. For games played as those versions played them
// (format 1: no re-aim of a held ball, no pause, no entry records; no Home before format
// 3), which the corpus and the tests replay. The rewrite plays the game in this process.

#include <sstream>
#include <string>

#include "app/Camera.h"
#include "app/Game.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"
#include "replay/Session.h"
#include "replay/WorldDigest.h"

namespace testformat {

// "" when the recording cannot be read whole. With asPlayed the digests are those of the
// game as it was played, under the rules of the format written: what an older game with
// today's rules would have recorded.
inline std::string asFormat(const std::string& written, int version, bool asPlayed = false)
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
    GameSettings settings = asPlayed ? reader.settings : ReplayFormat::settingsOfFormat(static_cast<std::uint16_t>(version));
    settings.seed = reader.settings.seed;
    settings.steady = reader.settings.steady;
    Camera::instance().windowWidth = Camera::windowSize;
    Camera::instance().windowHeight = Camera::windowSize;
    Game::instance().start(settings);
    const auto digest = [version] { return WorldDigest::ofFormat(static_cast<std::uint16_t>(version)); };
    int x = 0;
    int y = 0;
    ReplayReader::Frame frame;
    ReplayReader::Result result;
    while ((result = reader.next(frame)) == ReplayReader::GotFrame) {
        for (const ReplayEvent& e : frame.events) {
            ReplayFormat::putEvent(old, e, x, y);
            Session::deliver(e);
        }
        Game::instance().step(frame.ms * 0.001);
        ReplayFormat::putFrame(old, frame.ms);
        if (frame.hasDigest)
            ReplayFormat::putDigest(old, digest());
    }
    if (result != ReplayReader::End)
        return "";
    // The older formats end with the digest alone, right after the last frame.
    old += static_cast<char>(ReplayFormat::tagEnd);
    ReplayFormat::putLittle(old, digest(), 8);
    return old;
}

inline std::string formatOne(const std::string& recording)
{
    return asFormat(recording, 1);
}

}  // namespace testformat
