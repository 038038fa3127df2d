/*
 * Maps sound numbers to files and plays them through the device: each sample on the channel of its
 * own number, the music at number sampleCount. init opens the device and loads every sound;
 * playSample, playStream, isPlaying and musicSeconds then use the handles it filled, and shutdown
 * frees them and closes the device.
 */
#include "audio/SoundBank.h"

#include <cstdio>

namespace {

const int musicNumber = SoundBank::sampleCount;  // the music comes after the samples
const char* const musicFile = "./res/audio/loop_Tramondo.mp3";

}  // namespace

SoundBank& SoundBank::instance()
{
    // Never deleted, so the bank has no destructor to run at exit; shutdown does the cleanup
    // instead.
    static SoundBank* bank = new SoundBank();
    return *bank;
}

SoundBank::SoundBank()
{
    channels.fill(-1);
}

std::string SoundBank::fileName(int n)
{
    char name[256];
    // For example, n = 0 gives batsqueak01.mp3, and n = squeakCount gives win01.mp3.
    if (n >= 0 && n < TowerBuilder::squeakCount)
        std::snprintf(name, sizeof name, "./res/audio/batsqueak%02d.mp3", n + 1);
    else if (n >= TowerBuilder::squeakCount && n < sampleCount)
        std::snprintf(name, sizeof name, "./res/audio/win%02d.mp3", n - TowerBuilder::squeakCount + 1);
    else if (n == musicNumber)
        return musicFile;
    else
        return std::string();
    return name;
}

SoundHandle SoundBank::init()
{
    // A second call neither reopens nor reloads; it only returns the music handle again.
    if (device.isOpen())
        return sounds[musicNumber];
    // Without a device every handle stays null and every play is silent.
    if (!device.open(mixRate, bufferFrames, soundCount))
        return sounds[musicNumber];
    for (int n = 0; n < sampleCount; ++n)
        sounds[n] = device.loadSample(fileName(n));
    sounds[musicNumber] = device.loadMusic(musicFile);
    return sounds[musicNumber];
}

int SoundBank::playSample(int n)
{
    if (n < 0 || n >= sampleCount)
        return -1;
    channels[n] = device.playOnce(n, sounds[n]);
    return channels[n];
}

int SoundBank::playStream(int s)
{
    // The mixer plays music outside its sample channels; the music keeps its own number.
    if (s != 0)
        return -1;
    // Since s must be 0 here, number is always musicNumber.
    int number = musicNumber + s;
    // The recorded value is the sound's own number, not a mixer channel.
    channels[number] = device.playLooping(sounds[number]) ? number : -1;
    return channels[number];
}

void SoundBank::shutdown()
{
    for (SoundHandle& sound : sounds)
        device.release(sound);
    device.close();
    // Cleared so that no channel of a play before shutdown survives.
    channels.fill(-1);
}

bool SoundBank::isPlaying(int n) const
{
    // The music's number lies past the sample range, so it is checked first.
    if (n == musicNumber)
        return device.isMusicPlaying();
    return n >= 0 && n < sampleCount && device.isChannelPlaying(n);
}

double SoundBank::musicSeconds() const
{
    return device.musicSeconds(sounds[musicNumber]);
}
