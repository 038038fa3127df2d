#pragma once

#include <cstdint>
#include <string>

class Recorder;

// F2: the game so far as a recording. The game keeps its recording in memory from its
// start (Recorder::keep); F2 asks for it to be written, with the digest of the world at
// the end, into the replays folder (SaveFolders) under a new name with the date and time.
// It is written right after a frame, so the file ends where that frame left the world.
// Saving only reads the game, and a recording leaves the key out.
class GameSave {
public:
    // What F2 does: asks for the game to be saved after the next frame.
    static void request() { asked = true; }
    // Called after each frame has been recorded: if asked, saves the recording so far,
    // then says where on the screen, or why not on the screen and in one line on stderr.
    // The game goes on either way.
    static void saveIfAsked(const Recorder& recorder, std::uint32_t now);
    // Writes the recording into folder. Returns the new file's path, or "" with error set.
    static std::string save(const Recorder& recorder, const std::string& folder, std::string& error);

private:
    static bool asked;  // F2 was pressed since the last frame
};
