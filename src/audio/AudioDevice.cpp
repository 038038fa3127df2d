#include "audio/AudioDevice.h"

#include <cstdio>

#include "audio/Mp3Check.h"
#include "audio/SoundLibrary.h"

namespace {

// ALSA's library writes each step of a failed device search to stderr. The game says in
// one line of its own that it plays without sound; the library's details stay quiet. SDL
// loads the same libasound, so the handler set here is the one it reports through.
void ignoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                     const char* /*format*/, ...)
{
}

// The sound libraries' functions; looked up once the device is first opened.
const SoundLibrary::Calls& lib()
{
    return SoundLibrary::calls();
}

}  // namespace

bool AudioDevice::open(int rate, int bufferFrames, int channelCount)
{
    if (opened)
        return true;
    // The libraries load here, with the sound, not with the program.
    if (!SoundLibrary::open()) {
        std::fprintf(stderr, "quorbel: cannot load the sound library, playing without sound (%s)\n",
                     SoundLibrary::error().c_str());
        return false;
    }
    lib().snd_lib_error_set_handler(ignoreAlsaError);
    // SDL would otherwise take over SIGINT and SIGTERM, and Ctrl-C or a kill would no
    // longer end the game at once.
    lib().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (lib().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return reportFailure("no audio device");
    subsystemStarted = true;
    if (lib().Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, 2, bufferFrames) != 0)
        return reportFailure("cannot open the audio device");
    opened = true;
    // The mixer starts with 8 channels; every sound needs its own.
    if (lib().Mix_AllocateChannels(channelCount) != channelCount)
        return reportFailure("cannot allocate the sound channels");
    channelTotal = channelCount;
    return true;
}

bool AudioDevice::reportFailure(const char* step)
{
    std::fprintf(stderr, "quorbel: %s, playing without sound (%s)\n", step, lib().SDL_GetError());
    close();
    return false;
}

void AudioDevice::close()
{
    if (opened) {
        lib().Mix_HaltChannel(-1);
        lib().Mix_HaltMusic();
        lib().Mix_CloseAudio();
        // Unloads the decoders the music loading brought in.
        lib().Mix_Quit();
        opened = false;
        channelTotal = 0;
    }
    if (subsystemStarted) {
        lib().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted = false;
    }
}

SoundHandle AudioDevice::loadSample(const std::string& path) const
{
    SoundHandle sound;
    if (!opened || !Mp3Check::isCompleteFile(path))
        return sound;
    sound.sample = lib().Mix_LoadWAV(path.c_str());
    return sound;
}

SoundHandle AudioDevice::loadMusic(const std::string& path) const
{
    SoundHandle sound;
    if (opened && Mp3Check::isCompleteFile(path))
        sound.music = lib().Mix_LoadMUS(path.c_str());
    return sound;
}

void AudioDevice::release(SoundHandle& sound) const
{
    if (sound.sample != nullptr)
        lib().Mix_FreeChunk(sound.sample);
    if (sound.music != nullptr)
        lib().Mix_FreeMusic(sound.music);
    sound = SoundHandle{};
}

int AudioDevice::playOnce(int channel, const SoundHandle& sound) const
{
    if (!opened || sound.sample == nullptr || channel < 0 || channel >= channelTotal)
        return -1;
    return lib().Mix_PlayChannel(channel, sound.sample, 0);
}

bool AudioDevice::playLooping(const SoundHandle& sound) const
{
    if (!opened || sound.music == nullptr)
        return false;
    return lib().Mix_PlayMusic(sound.music, -1) == 0;
}

bool AudioDevice::isChannelPlaying(int channel) const
{
    if (!opened || channel < 0 || channel >= channelTotal)
        return false;
    return lib().Mix_Playing(channel) != 0;
}

bool AudioDevice::isMusicPlaying() const
{
    return opened && lib().Mix_PlayingMusic() != 0;
}

double AudioDevice::musicSeconds(const SoundHandle& sound) const
{
    if (!opened || sound.music == nullptr)
        return 0.0;
    double seconds = lib().Mix_MusicDuration(sound.music);
    return seconds > 0.0 ? seconds : 0.0;
}
