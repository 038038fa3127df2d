/*
 * Writes the in-memory recording to a new file with a timestamped name and reports the outcome.
 * saveIfAsked consumes the flag set by request, saves into the replays folder and turns the
 * returned path or error into a four-second note.
 */
#include "window/GameSave.h"

#include <cstdio>
#include <ctime>

#include "window/OwnGames.h"
#include "window/SaveFolders.h"
#include "replay/Recorder.h"
#include "text/ScreenNote.h"

namespace {

// How long the note stays on the screen, milliseconds.
const std::uint32_t noteMs = 4000;

}  // namespace

// Shared by request and saveIfAsked; cleared at start, so nothing is saved until the key is
// pressed.
bool GameSave::asked = false;

std::string GameSave::save(const Recorder& recorder, const std::string& folder, std::string& error)
{
    const std::string recording = recorder.soFar();
    // An empty recording means no game is being kept, so no file is created.
    if (recording.empty()) {
        error = "the game is not being kept";
        return "";
    }
    const std::string path =
        SaveFolders::writeNew(folder, SaveFolders::timeStamp(std::time(nullptr)), ".qrec", recording, error);
    // The game is saved whether or not it can be listed as the player's own.
    std::string listError;
    // A listing failure is only reported; the path is still returned as saved.
    if (!path.empty() && !OwnGames::add(recording, listError))
        std::fprintf(stderr, "quorbel: the saved game is not listed as yours: %s\n", listError.c_str());
    return path;
}

void GameSave::saveIfAsked(const Recorder& recorder, std::uint32_t now)
{
    if (!asked)
        return;
    // Cleared before saving, so a failing save is tried once per press, not on every frame.
    asked = false;
    std::string error;
    const std::string path = save(recorder, SaveFolders::replays(), error);
    if (path.empty()) {
        std::fprintf(stderr, "quorbel: cannot save the game: %s\n", error.c_str());
        ScreenNote::instance().show("Game not saved: " + error, now, noteMs);
        return;
    }
    ScreenNote::instance().show("Game saved: " + SaveFolders::shownPath(path), now, noteMs);
}
