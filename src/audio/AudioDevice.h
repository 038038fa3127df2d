#pragma once

#include <string>

#include "audio/SoundHandle.h"

// The game's thin layer over SDL's audio subsystem and SDL2_mixer. It only ever opens the
// audio part of SDL: GLUT owns the window and the input. Every operation on a closed device
// or on a sound that failed to load does nothing, so a machine without sound stays silent.
class AudioDevice {
public:
    // Loads the sound libraries (SoundLibrary), starts SDL's audio and opens the mixer with
    // exactly channelCount sample channels. Without the libraries or a usable sound device
    // it writes one line to stderr and returns false.
    bool open(int rate, int bufferFrames, int channelCount);
    // Stops everything that plays and gives the sound device back to the system.
    void close();
    bool isOpen() const { return opened; }

    // A null handle when the device is closed or the file is missing, broken or cut short.
    SoundHandle loadSample(const std::string& path) const;
    SoundHandle loadMusic(const std::string& path) const;
    // Frees what the handle holds and nulls it.
    void release(SoundHandle& sound) const;

    // Plays a sample once on the given channel; the channel, or -1 when nothing plays.
    int playOnce(int channel, const SoundHandle& sound) const;
    // Plays music from its start, over and over without end; false when nothing plays.
    bool playLooping(const SoundHandle& sound) const;

    bool isChannelPlaying(int channel) const;
    bool isMusicPlaying() const;
    // Length of one pass of the music in seconds, 0 when unknown.
    double musicSeconds(const SoundHandle& sound) const;

private:
    bool reportFailure(const char* step);

    bool subsystemStarted = false;  // SDL's audio subsystem was started here
    bool opened = false;            // the mixer is open with its channels
    int channelTotal = 0;           // sample channels the mixer was given
};
