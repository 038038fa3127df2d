#include "window/GameSave.h"

#include <cstdio>
#include <ctime>

#include "window/SaveFolders.h"
#include "replay/Recorder.h"
#include "text/ScreenNote.h"

namespace {

// How long the note stays on the screen, milliseconds.
const std::uint32_t noteMs = 4000;

}  // namespace

bool GameSave::asked = false;

std::string GameSave::save(const Recorder& recorder, const std::string& folder, std::string& error)
{
    const std::string recording = recorder.soFar();
    if (recording.empty()) {
        error = "the game is not being kept";
        return "";
    }
    return SaveFolders::writeNew(folder, SaveFolders::timeStamp(std::time(nullptr)), ".qrec", recording, error);
}

void GameSave::saveIfAsked(const Recorder& recorder, std::uint32_t now)
{
    if (!asked)
        return;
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
