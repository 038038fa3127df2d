/*
 * Checks Mp3Check, which decides whether MP3 bytes form a whole file. Every file of the game must
 * pass, and every prefix of two of them must fail. ID3v2 and ID3v1 tags around the frames are
 * accepted. Stray bytes, random data, a lone tag, a lone frame header and a missing file are all
 * refused. isComplete takes bytes in memory, while isCompleteFile takes a file name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/Mp3Check.h"
#include "audio/SoundBank.h"

using namespace audiotest;

namespace {

std::vector<unsigned char> unsignedBytes(const std::vector<char>& bytes)
{
    // Copies each char into an unsigned char, because isComplete works on unsigned bytes.
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::vector<unsigned char> fileBytes(int number)
{
    return unsignedBytes(readBytes(SoundBank::fileName(number)));
}

TEST(Mp3Check, EveryFileOfTheGameIsComplete)
{
    for (int n = 0; n < SoundBank::soundCount; ++n)
        EXPECT_TRUE(Mp3Check::isCompleteFile(SoundBank::fileName(n))) << SoundBank::fileName(n);
}

// Cut anywhere, even exactly between two frames, a file is no longer complete.
TEST(Mp3Check, EveryCutIsNoticed)
{
    // Files 0 and 16 are the first squeak and the first win sound. The size assertion makes sure
    // each file yields many cuts.
    for (int n : {0, 16}) {
        std::vector<unsigned char> whole = fileBytes(n);
        ASSERT_GT(whole.size(), 1000u);
        // Every length from 0 (nothing at all) up to one byte short of the whole file is tried, so
        // a cut between two frames is covered too.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            std::vector<unsigned char> cut(whole.begin(), whole.begin() + length);
            ASSERT_FALSE(Mp3Check::isComplete(cut)) << SoundBank::fileName(n) << " cut at " << length;
        }
    }
}

TEST(Mp3Check, TagsAroundTheFramesAreAllowed)
{
    std::vector<unsigned char> frames = fileBytes(3);
    // An ID3v2 tag of 20 bytes after its 10-byte header, its size in 7-bit bytes.
    std::vector<unsigned char> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
    // The 10-byte header plus the 20 tag bytes it announces makes 30; the body is filled with
    // zeros.
    tagged.resize(30, 0);
    tagged.insert(tagged.end(), frames.begin(), frames.end());
    EXPECT_TRUE(Mp3Check::isComplete(tagged));

    std::vector<unsigned char> id3v1 = frames;
    id3v1.insert(id3v1.end(), {'T', 'A', 'G'});
    // "TAG" followed by 125 spaces makes the fixed 128-byte ID3v1 tag at the very end.
    id3v1.resize(frames.size() + 128, ' ');
    EXPECT_TRUE(Mp3Check::isComplete(id3v1));
}

TEST(Mp3Check, AnythingElseIsRefused)
{
    std::vector<unsigned char> frames = fileBytes(3);
    std::vector<unsigned char> junkAfter = frames;
    junkAfter.push_back(0);
    std::vector<unsigned char> junkBefore = frames;
    junkBefore.insert(junkBefore.begin(), 'x');
    std::vector<unsigned char> brokenHeader = frames;
    brokenHeader[frames.size() / 2] ^= 0xff;  // somewhere in the middle of the frames

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"random bytes", unsignedBytes(randomBytes(5000, 3))},
        {"a byte of junk after the frames", junkAfter},
        {"a byte of junk before the frames", junkBefore},
        {"an ID3v2 tag alone", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0}},
        {"a header of frames that do not exist", {0xff, 0xfb, 0x90, 0x64}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Mp3Check::isComplete(c.bytes)) << c.what;
    // A path that does not exist counts as incomplete and raises no error.
    EXPECT_FALSE(Mp3Check::isCompleteFile("./res/audio/no-such-file.mp3"));
}

}  // namespace
