#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/error.h>

#include <string>

// SDL2_mixer, the SDL it stands on and ALSA's library, opened when the sound starts rather
// than with the program. The mixer brings a dozen decoder and sound-server libraries, some
// 6 MiB, that the title's first frame has no use for; the sound starts after that frame.
// Each function the game calls is looked up once, by its own name, and called through the
// table `calls`.
class SoundLibrary {
public:
    struct Calls {
        decltype(&::SDL_SetHint) SDL_SetHint = nullptr;
        decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
        decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem = nullptr;
        decltype(&::SDL_GetError) SDL_GetError = nullptr;
        decltype(&::Mix_OpenAudio) Mix_OpenAudio = nullptr;
        decltype(&::Mix_AllocateChannels) Mix_AllocateChannels = nullptr;
        decltype(&::Mix_HaltChannel) Mix_HaltChannel = nullptr;
        decltype(&::Mix_HaltMusic) Mix_HaltMusic = nullptr;
        decltype(&::Mix_CloseAudio) Mix_CloseAudio = nullptr;
        decltype(&::Mix_Quit) Mix_Quit = nullptr;
        decltype(&::Mix_LoadWAV) Mix_LoadWAV = nullptr;
        decltype(&::Mix_LoadMUS) Mix_LoadMUS = nullptr;
        decltype(&::Mix_FreeChunk) Mix_FreeChunk = nullptr;
        decltype(&::Mix_FreeMusic) Mix_FreeMusic = nullptr;
        decltype(&::Mix_PlayChannel) Mix_PlayChannel = nullptr;
        decltype(&::Mix_PlayMusic) Mix_PlayMusic = nullptr;
        decltype(&::Mix_Playing) Mix_Playing = nullptr;
        decltype(&::Mix_PlayingMusic) Mix_PlayingMusic = nullptr;
        decltype(&::Mix_MusicDuration) Mix_MusicDuration = nullptr;
        decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler = nullptr;
    };

    // The installed libraries' names, as the packages ship them.
    static constexpr const char* mixerName = "libSDL2_mixer-2.0.so.0";
    static constexpr const char* sdlName = "libSDL2-2.0.so.0";
    static constexpr const char* alsaName = "libasound.so.2";

    // Opens the libraries and looks every function up, once: true when all are there, else
    // false with error() saying what is missing. Later calls answer as the first did.
    static bool open();
    // The same from libraries of other names (the tests'), each time anew.
    static bool openFrom(const char* mixer, const char* sdl, const char* alsa, Calls& into, std::string& why);
    static const Calls& calls() { return table; }
    static const std::string& error() { return message; }

private:
    static Calls table;
    static std::string message;
};
