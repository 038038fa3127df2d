#pragma once

#include <array>
#include <string>

#include "app/TowerBuilder.h"
#include "audio/AudioDevice.h"
#include "audio/SoundHandle.h"

// Every sound of the game, loaded once at start-up and played by its number: 16 squeaks
// (0..15) for picking up a ball, 13 win sounds (16..28) for a new tower height, and the
// music (29). Sound n always plays on channel n. Whatever fails to load stays silent.
// The building rules choose the sample, so they count the squeaks and the win sounds.
class SoundBank {
public:
    static constexpr int sampleCount = TowerBuilder::squeakCount + TowerBuilder::winCount;  // sounds 0..28
    static constexpr int soundCount = sampleCount + 1;          // and the music, 29
    static constexpr int mixRate = 44100;                       // Hz
    // Sample frames mixed at a time: about 23 ms, so a squeak follows the click at once.
    static constexpr int bufferFrames = 1024;

    static SoundBank& instance();
    // File of sound n, relative to the working directory; empty for other numbers.
    static std::string fileName(int n);

    // Opens the sound device and loads every sound; returns the music's handle.
    SoundHandle init();
    // Plays sample n once on channel n; the channel, or -1 when nothing plays.
    int playSample(int n);
    // Plays stream s (only 0, the music) looping without end; its number 29 + s, or -1.
    int playStream(int s);
    // Stops all sound and closes the device; called once the main loop has returned so the
    // mixer's thread is gone before the process exits.
    void shutdown();

    // Whether sound n (a sample's channel, or the music for 29) is sounding now.
    bool isPlaying(int n) const;
    // Length of one pass of the music in seconds, 0 when it did not load.
    double musicSeconds() const;

    std::array<SoundHandle, soundCount> sounds;  // 0..28 samples, 29 the music
    std::array<int, soundCount> channels;        // channel of each sound's last play, -1 none

private:
    SoundBank();

    AudioDevice device;  // the sound card through SDL2_mixer
};
