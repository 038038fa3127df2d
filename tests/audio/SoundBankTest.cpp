#include <gtest/gtest.h>
#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AudioTestSupport.h"
#include "audio/SoundBank.h"

using namespace audiotest;

namespace {

const int musicNumber = SoundBank::sampleCount;
const int bytesPerFrame = 4;  // 16-bit stereo

// Every test starts from the build folder with the dummy driver and leaves the bank shut
// down, so the tests also pass when they all run in one process.
class SoundBankTest : public testing::Test {
protected:
    void SetUp() override
    {
        home = fs::current_path();
        useDriver("dummy");
    }
    void TearDown() override
    {
        bank.shutdown();
        fs::current_path(home);
        useDriver("dummy");
    }

    // Plays every sound the game can ask for, and checks that nothing sounded.
    void expectEveryPlaySilent()
    {
        for (int n = -1; n <= SoundBank::soundCount; ++n) {
            EXPECT_EQ(bank.playSample(n), -1) << "sample " << n;
            EXPECT_FALSE(bank.isPlaying(n)) << "sound " << n;
        }
        EXPECT_EQ(bank.playStream(0), -1);
        EXPECT_FALSE(bank.isPlaying(musicNumber));
        for (int n = 0; n < SoundBank::soundCount; ++n)
            EXPECT_EQ(bank.channels[n], -1) << "sound " << n;
    }

    SoundBank& bank = SoundBank::instance();
    fs::path home;
};

TEST(SoundBankFiles, NumbersMapToTheirFiles)
{
    struct Case {
        int number;
        const char* file;
    };
    const Case cases[] = {
        {0, "./res/audio/batsqueak01.mp3"},  {9, "./res/audio/batsqueak10.mp3"},
        {15, "./res/audio/batsqueak16.mp3"}, {16, "./res/audio/win01.mp3"},
        {25, "./res/audio/win10.mp3"},       {28, "./res/audio/win13.mp3"},
        {29, "./res/audio/loop_Tramondo.mp3"}, {-1, ""}, {30, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundBank::fileName(c.number), c.file) << "number " << c.number;
}

TEST_F(SoundBankTest, InitLoadsEverySampleAndTheMusic)
{
    SoundHandle music = bank.init();

    for (int n = 0; n < SoundBank::sampleCount; ++n) {
        EXPECT_NE(bank.sounds[n].sample, nullptr) << SoundBank::fileName(n);
        EXPECT_EQ(bank.sounds[n].music, nullptr) << SoundBank::fileName(n);
    }
    EXPECT_NE(bank.sounds[musicNumber].music, nullptr);
    EXPECT_EQ(music.music, bank.sounds[musicNumber].music);
    EXPECT_GE(bank.musicSeconds(), 30.0);
    EXPECT_LE(bank.musicSeconds(), 90.0);
    for (int n = 0; n < SoundBank::soundCount; ++n)
        EXPECT_EQ(bank.channels[n], -1) << "nothing has played yet";
}

// Squeaks are 0.1 to 0.3 s and win sounds up to 1.5 s; each sample must fit the game.
TEST_F(SoundBankTest, SamplesHaveTheirLengths)
{
    bank.init();
    int rate = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &outputChannels), 1);
    const double bytesPerSecond = rate * outputChannels * 2.0;
    for (int n = 0; n < SoundBank::sampleCount; ++n) {
        ASSERT_NE(bank.sounds[n].sample, nullptr);
        double seconds = bank.sounds[n].sample->alen / bytesPerSecond;
        bool squeak = n < TowerBuilder::squeakCount;
        EXPECT_GE(seconds, squeak ? 0.1 : 0.5) << SoundBank::fileName(n);
        EXPECT_LE(seconds, squeak ? 0.3 : 1.5) << SoundBank::fileName(n);
    }
}

TEST_F(SoundBankTest, SampleNPlaysOnChannelN)
{
    TempDir temp;
    useDiskDriver(temp.path / "mixed.raw", 500);
    bank.init();

    for (int n = 0; n < SoundBank::sampleCount; ++n) {
        EXPECT_EQ(bank.playSample(n), n);
        EXPECT_EQ(bank.channels[n], n);
        // The slowed mixer keeps even the shortest squeak sounding for seconds.
        EXPECT_TRUE(bank.isPlaying(n)) << "channel " << n;
    }
}

TEST_F(SoundBankTest, TwoSqueaksInQuickSuccessionSoundTogether)
{
    TempDir temp;
    useDiskDriver(temp.path / "mixed.raw", 500);
    bank.init();

    EXPECT_EQ(bank.playSample(3), 3);
    EXPECT_EQ(bank.playSample(7), 7);

    EXPECT_TRUE(bank.isPlaying(3));
    EXPECT_TRUE(bank.isPlaying(7));
}

// The music keeps playing past the end of its file, and starts over without a gap: what the
// mixer writes one pass after the music started is what it wrote when it started.
TEST_F(SoundBankTest, MusicLoopsWithoutAGap)
{
    TempDir temp;
    fs::path mixed = temp.path / "mixed.raw";
    // A short pause between buffers runs the mixer about ten times faster than real time:
    // quick, yet the file it writes stays small however long the test is held up.
    useDiskDriver(mixed, 2);
    bank.init();
    int rate = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &outputChannels), 1);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(outputChannels, 2);
    const long pass = std::lround(bank.musicSeconds() * rate);  // frames
    ASSERT_GT(pass, 30L * rate);

    const std::uintmax_t before = fileSize(mixed);
    ASSERT_EQ(bank.playStream(0), musicNumber);
    EXPECT_EQ(bank.channels[musicNumber], musicNumber);
    const std::uintmax_t wanted = before + (pass + 3L * rate) * bytesPerFrame;
    ASSERT_TRUE(waitFor([&] { return fileSize(mixed) >= wanted; }, 120.0))
        << "the mixer wrote " << fileSize(mixed) << " of " << wanted << " bytes";
    EXPECT_TRUE(bank.isPlaying(musicNumber));
    bank.shutdown();

    std::vector<std::int16_t> out = readSamples(mixed, wanted);
    std::size_t start = before / 2;
    while (start < out.size() && out[start] == 0)
        ++start;
    ASSERT_LT(start, out.size()) << "the music was silent";
    start -= start % 2;
    ASSERT_GE(out.size(), start + 2 * (pass + rate));

    // Loud enough to hear, and never a stretch of silence, least of all at the seam.
    int peak = 0;
    long quietRun = 0;
    long longestQuiet = 0;
    for (std::size_t i = start; i < start + 2 * (pass + rate); i += 2) {
        int level = std::max(std::abs(int(out[i])), std::abs(int(out[i + 1])));
        peak = std::max(peak, level);
        quietRun = level <= 8 ? quietRun + 1 : 0;
        longestQuiet = std::max(longestQuiet, quietRun);
    }
    EXPECT_GT(peak, 3000);
    EXPECT_LT(longestQuiet, rate / 100) << "frames of silence in a row";

    // The second pass begins exactly one pass after the first.
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < std::size_t(2 * rate / 10); ++i) {
        int difference = std::abs(int(out[start + 2 * pass + i]) - int(out[start + i]));
        mismatches += difference > 2;
    }
    EXPECT_EQ(mismatches, 0u) << "the first 100 ms of the second pass differ from the first";
}

TEST_F(SoundBankTest, StartingSoundDoesNotTakeOverCtrlC)
{
    bank.init();
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
}

TEST_F(SoundBankTest, OutOfRangeNumbersPlayNothing)
{
    bank.init();
    for (int n : {-1, SoundBank::sampleCount, SoundBank::soundCount, 1000})
        EXPECT_EQ(bank.playSample(n), -1) << "sample " << n;
    for (int s : {-1, 1})
        EXPECT_EQ(bank.playStream(s), -1) << "stream " << s;
    for (int n = 0; n < SoundBank::soundCount; ++n)
        EXPECT_EQ(bank.channels[n], -1);
}

TEST_F(SoundBankTest, AllFilesMissingIsSilentAndQuiet)
{
    TempDir empty;
    fs::current_path(empty.path);
    testing::internal::CaptureStderr();

    SoundHandle music = bank.init();

    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(music.loaded());
    for (const SoundHandle& sound : bank.sounds)
        EXPECT_FALSE(sound.loaded());
    expectEveryPlaySilent();
}

// With no usable sound device the game says so once and goes on in silence, even though
// every file is there.
TEST_F(SoundBankTest, DeviceThatCannotOpenIsSilentWithOneLine)
{
    TempDir temp;
    struct Case {
        const char* what;
        const char* driver;
        std::string diskFile;
    };
    const Case cases[] = {
        {"SDL has no such driver", "nonexistent", ""},
        {"the driver cannot open its device", "disk", (temp.path / "no-folder" / "x.raw").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useDriver(c.driver);
        setenv("SDL_DISKAUDIOFILE", c.diskFile.c_str(), 1);
        testing::internal::CaptureStderr();

        SoundHandle music = bank.init();

        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_EQ(printed.back(), '\n');
        EXPECT_FALSE(music.loaded());
        for (const SoundHandle& sound : bank.sounds)
            EXPECT_FALSE(sound.loaded());
        expectEveryPlaySilent();
        bank.shutdown();
    }
}

// Broken files among good ones: each broken one is a silent sound, the rest play.
TEST_F(SoundBankTest, CorruptFilesAreFailedLoads)
{
    TempDir game;
    fs::create_directories(game.path / "res" / "audio");
    for (int n = 0; n < SoundBank::soundCount; ++n)
        fs::copy_file(SoundBank::fileName(n), game.path / SoundBank::fileName(n));
    fs::path squeak1 = game.path / SoundBank::fileName(0);
    writeBytes(squeak1, randomBytes(4000, 1));
    writeBytes(game.path / SoundBank::fileName(1), truncated(SoundBank::fileName(1), 200));
    writeBytes(game.path / SoundBank::fileName(16), {});
    writeBytes(game.path / SoundBank::fileName(musicNumber), randomBytes(100000, 2));
    fs::current_path(game.path);
    testing::internal::CaptureStderr();

    bank.init();

    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (int broken : {0, 1, 16, musicNumber})
        EXPECT_FALSE(bank.sounds[broken].loaded()) << SoundBank::fileName(broken);
    EXPECT_TRUE(bank.sounds[2].loaded());
    EXPECT_TRUE(bank.sounds[28].loaded());
    EXPECT_EQ(bank.playSample(0), -1);
    EXPECT_EQ(bank.playSample(16), -1);
    EXPECT_EQ(bank.playStream(0), -1);
    EXPECT_EQ(bank.playSample(28), 28);
}

TEST_F(SoundBankTest, ShutdownStopsEverythingAndCanBeRepeated)
{
    bank.init();
    ASSERT_EQ(bank.playStream(0), musicNumber);
    ASSERT_EQ(bank.playSample(20), 20);

    bank.shutdown();
    bank.shutdown();

    EXPECT_FALSE(bank.isPlaying(musicNumber));
    EXPECT_FALSE(bank.isPlaying(20));
    for (const SoundHandle& sound : bank.sounds)
        EXPECT_FALSE(sound.loaded());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
