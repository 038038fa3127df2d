/*
 * Loads the mixer, SDL and ALSA libraries at run time with dlopen and fills a table of function
 * pointers with dlsym. open does this once and keeps the result in table and message; openFrom
 * does it on every call, for the names and outputs it is given. why keeps only the first failure's
 * text. The table is filled only when every lookup succeeds; otherwise it stays all null.
 */
#include "audio/SoundLibrary.h"

#include <dlfcn.h>

// All pointers stay null until a successful open.
SoundLibrary::Calls SoundLibrary::table;
std::string SoundLibrary::message;

namespace {

// Looks name up in library into function; false with why set when it is not there.
template <typename Function>
bool find(void* library, const char* name, Function& function, std::string& why)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    // Only the first missing name is recorded; later misses leave why as it is.
    if (function == nullptr && why.empty())
        why = std::string("no ") + name + " in the sound library";
    return function != nullptr;
}

// Opens a library for good (the game never closes it); nullptr with why set when it cannot.
void* openLibrary(const char* name, std::string& why)
{
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
    // first call; RTLD_LOCAL keeps these symbols out of the global namespace.
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr && why.empty()) {
        // dlerror is read right after the failed dlopen, while it still holds that failure.
        const char* said = dlerror();
        why = said ? said : std::string("cannot open ") + name;
    }
    return library;
}

}  // namespace

bool SoundLibrary::open()
{
    // A function-local static is initialised once, so later calls return the same answer without
    // retrying.
    static const bool opened = openFrom(mixerName, sdlName, alsaName, table, message);
    return opened;
}

bool SoundLibrary::openFrom(const char* mixer, const char* sdl, const char* alsa, Calls& into, std::string& why)
{
    why.clear();
    // Emptied first, so that any failure leaves an all-null table.
    into = Calls{};
    void* mix = openLibrary(mixer, why);
    void* base = openLibrary(sdl, why);
    void* sound = openLibrary(alsa, why);
    if (mix == nullptr || base == nullptr || sound == nullptr)
        return false;
    Calls c;
    // &= rather than && lets every lookup run, so each pointer is tried even after one is missing.
    bool all = find(base, "SDL_SetHint", c.SDL_SetHint, why);
    all &= find(base, "SDL_InitSubSystem", c.SDL_InitSubSystem, why);
    all &= find(base, "SDL_QuitSubSystem", c.SDL_QuitSubSystem, why);
    all &= find(base, "SDL_GetError", c.SDL_GetError, why);
    all &= find(mix, "Mix_OpenAudio", c.Mix_OpenAudio, why);
    all &= find(mix, "Mix_AllocateChannels", c.Mix_AllocateChannels, why);
    all &= find(mix, "Mix_HaltChannel", c.Mix_HaltChannel, why);
    all &= find(mix, "Mix_HaltMusic", c.Mix_HaltMusic, why);
    all &= find(mix, "Mix_CloseAudio", c.Mix_CloseAudio, why);
    all &= find(mix, "Mix_Quit", c.Mix_Quit, why);
    all &= find(mix, "Mix_LoadWAV", c.Mix_LoadWAV, why);
    all &= find(mix, "Mix_LoadMUS", c.Mix_LoadMUS, why);
    all &= find(mix, "Mix_FreeChunk", c.Mix_FreeChunk, why);
    all &= find(mix, "Mix_FreeMusic", c.Mix_FreeMusic, why);
    all &= find(mix, "Mix_PlayChannel", c.Mix_PlayChannel, why);
    all &= find(mix, "Mix_PlayMusic", c.Mix_PlayMusic, why);
    all &= find(mix, "Mix_Playing", c.Mix_Playing, why);
    all &= find(mix, "Mix_PlayingMusic", c.Mix_PlayingMusic, why);
    all &= find(mix, "Mix_MusicDuration", c.Mix_MusicDuration, why);
    all &= find(sound, "snd_lib_error_set_handler", c.snd_lib_error_set_handler, why);
    // The caller never sees a table that is only partly filled.
    if (all)
        into = c;
    return all;
}
