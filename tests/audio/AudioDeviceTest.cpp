/*
 * Checks AudioDevice on SDL's dummy driver. Each fixture test opens the device with the bank's mix
 * rate, buffer size and one channel per sound, then closes it in TearDown. Broken or missing files
 * must give handles that are not loaded, play nothing and print nothing to stderr. Good files load
 * and play on the channel asked for, and release stops them. A device that was never opened
 * refuses every call.
 */
#include <gtest/gtest.h>

#include <string>

#include "AudioTestSupport.h"
#include "audio/AudioDevice.h"
#include "audio/SoundBank.h"

using namespace audiotest;

namespace {

class AudioDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The driver is chosen before open() so that SDL's audio start picks the dummy driver,
        // which sends nothing to the speakers.
        useDriver("dummy");
        // ASSERT in SetUp ends the test at once if the device cannot open.
        ASSERT_TRUE(device.open(SoundBank::mixRate, SoundBank::bufferFrames, SoundBank::soundCount));
    }
    void TearDown() override { device.close(); }

    AudioDevice device;
    TempDir temp;
};

// Files that are not sound at all, or cut short anywhere, load as null handles through both
// ways of loading, play as nothing and make the decoder say nothing either.
TEST_F(AudioDeviceTest, BrokenFilesLoadAsNothing)
{
    const std::string squeak = SoundBank::fileName(0);
    const std::string jingle = SoundBank::fileName(28);
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    const Case cases[] = {
        {"random.mp3", randomBytes(4000, 7)},
        {"random-large.mp3", randomBytes(300000, 8)},
        {"empty.mp3", {}},
        {"one-byte.mp3", {'I'}},
        {"header-only.mp3", truncated(squeak, 200)},
        {"half.mp3", truncated(jingle, readBytes(jingle).size() / 2)},
        {"text.mp3", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"riff.mp3", {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E'}},
    };
    // Capture starts before the first load, so any message from loading, playing or releasing
    // reaches the comparison at the end.
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        fs::path file = temp.path / c.name;
        writeBytes(file, c.bytes);
        SoundHandle sample = device.loadSample(file.string());
        SoundHandle music = device.loadMusic(file.string());
        EXPECT_FALSE(sample.loaded()) << c.name;
        EXPECT_FALSE(music.loaded()) << c.name;
        // playOnce answers -1 when nothing played; a null handle must never reach a channel.
        EXPECT_EQ(device.playOnce(0, sample), -1) << c.name;
        EXPECT_FALSE(device.playLooping(music)) << c.name;
        // Releasing handles that never loaded is part of the case and must stay quiet too.
        device.release(sample);
        device.release(music);
    }
    EXPECT_FALSE(device.loadSample((temp.path / "missing.mp3").string()).loaded());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(AudioDeviceTest, GoodFilesLoadAndPlay)
{
    SoundHandle sample = device.loadSample(SoundBank::fileName(28));
    SoundHandle music = device.loadMusic(SoundBank::fileName(29));

    ASSERT_NE(sample.sample, nullptr);
    ASSERT_NE(music.music, nullptr);
    EXPECT_GT(sample.sample->alen, 0u);
    // playOnce returns the channel it played on: asking for channel 5 gives 5.
    EXPECT_EQ(device.playOnce(5, sample), 5);
    EXPECT_TRUE(device.playLooping(music));
    EXPECT_TRUE(device.isMusicPlaying());
    device.release(sample);
    device.release(music);
    // The test expects release to clear the caller's own handle, so loaded() turns false.
    EXPECT_FALSE(sample.loaded());
    EXPECT_FALSE(device.isMusicPlaying());
}

TEST(AudioDeviceClosed, DoesNothing)
{
    AudioDevice device;
    // open() was never called, so every load must fail and every play must refuse.
    SoundHandle sound = device.loadSample(SoundBank::fileName(0));
    EXPECT_FALSE(sound.loaded());
    EXPECT_FALSE(device.loadMusic(SoundBank::fileName(29)).loaded());
    EXPECT_EQ(device.playOnce(0, sound), -1);
    EXPECT_FALSE(device.playLooping(sound));
    EXPECT_FALSE(device.isChannelPlaying(0));
    EXPECT_FALSE(device.isMusicPlaying());
    device.close();
}

// The mixer opens 8 channels by itself; every sound needs a channel of its own.
TEST_F(AudioDeviceTest, OpensWithEveryChannelAsked)
{
    // An argument of -1 only reads the channel count. With soundCount channels, valid numbers run
    // from 0 to soundCount - 1, so 28 plays and soundCount itself gives -1.
    EXPECT_EQ(Mix_AllocateChannels(-1), SoundBank::soundCount);
    SoundHandle sound = device.loadSample(SoundBank::fileName(28));
    EXPECT_EQ(device.playOnce(28, sound), 28);
    EXPECT_EQ(device.playOnce(SoundBank::soundCount, sound), -1);
    device.release(sound);
}

}  // namespace
