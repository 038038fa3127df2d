#pragma once

#include <SDL_mixer.h>

// One loaded sound: an effect decoded whole into memory, or music that is decoded from its
// file while it plays. A sound that failed to load holds neither and plays as silence.
struct SoundHandle {
    Mix_Chunk* sample = nullptr;  // effect, decoded at load time
    Mix_Music* music = nullptr;   // music, streamed from its file

    bool loaded() const { return sample != nullptr || music != nullptr; }
};
