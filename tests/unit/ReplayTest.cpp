// Recorded games: the byte format both ways, every kind of bad file, a file cut at every
// byte, and the proof that recording changes nothing and a replay reproduces every digest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ReplayHelpers.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"
#include "replay/ReplayReader.h"

namespace {

using namespace testreplay;

std::string header(std::uint16_t version = ReplayFormat::version, const std::string& game = gameVersion(),
                   std::uint32_t seed = 42)
{
    std::string out(ReplayFormat::magic, sizeof ReplayFormat::magic);
    ReplayFormat::putLittle(out, version, 2);
    ReplayFormat::putLittle(out, game.size(), 4);
    out += game;
    ReplayFormat::putLittle(out, seed, 4);
    return out;
}

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

std::string varint(std::uint64_t value)
{
    std::string out;
    ReplayFormat::putVarint(out, value);
    return out;
}

class ReplayTest : public testing::Test {
protected:
    void TearDown() override { freshGame(); }
    std::string dir = tempDir();
};

TEST_F(ReplayTest, RandomHelpersDrawTheStandardGeneratorsSequence)
{
    // The game keeps the library's generator to itself; its values must stay the library's.
    for (unsigned seed : {0u, 1u, 7u, 20240607u, 2147483647u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        seedRandom(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(randomInt(2147483647), std::rand() % 2147483647) << "seed " << seed << " draw " << i;
    }
}

TEST_F(ReplayTest, EventsFramesAndDigestsReadBackAsWritten)
{
    const std::vector<ReplayEvent> events = {
        {ReplayEvent::PassiveMotion, 0, 0, 400, 400},   // far from the origin: a long move
        {ReplayEvent::PassiveMotion, 0, 0, 431, 527},   // short: two bytes
        {ReplayEvent::Motion, 0, 0, 399, 400},
        {ReplayEvent::Motion, 0, 0, -32767, 32767},     // the far corners of the range
        {ReplayEvent::Mouse, 0, 0, -32767, -32767},
        {ReplayEvent::Mouse, 31, 1, 32767, 32767},
        {ReplayEvent::Key, 'w', 0, 0, 0},
        {ReplayEvent::KeyUp, 255, 0, 10, 10},
        {ReplayEvent::Special, 11, 0, 10, 10},          // F11
        {ReplayEvent::SpecialUp, 119, 0, 800, 800},
    };
    const std::uint32_t times[] = {0, 16, 63, 64, 1000, 0xffffffffu};

    std::string out;
    ReplayFormat::putHeader(out, "9.8.7", 123456789u);
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < std::size(times); ++i) {
        for (std::size_t j = i; j < events.size(); j += 2)
            ReplayFormat::putEvent(out, events[j], x, y);
        ReplayFormat::putFrame(out, times[i]);
        if (i % 2 == 1)
            ReplayFormat::putDigest(out, 0x0123456789abcdefull + i);
    }
    ReplayFormat::putEnd(out, 0xfedcba9876543210ull);

    std::istringstream in(out);
    ReplayReader reader(in);
    ASSERT_TRUE(reader.readHeader()) << reader.error();
    EXPECT_EQ(reader.gameVersion, "9.8.7");
    EXPECT_EQ(reader.seed, 123456789u);
    ReplayReader::Frame frame;
    for (std::size_t i = 0; i < std::size(times); ++i) {
        ASSERT_EQ(reader.next(frame), ReplayReader::GotFrame) << reader.error();
        EXPECT_EQ(frame.ms, times[i]);
        std::vector<ReplayEvent> expected;
        for (std::size_t j = i; j < events.size(); j += 2)
            expected.push_back(events[j]);
        ASSERT_EQ(frame.events.size(), expected.size()) << "frame " << i;
        for (std::size_t j = 0; j < expected.size(); ++j)
            EXPECT_TRUE(frame.events[j] == expected[j]) << "frame " << i << " event " << j;
        EXPECT_EQ(frame.hasDigest, i % 2 == 1);
        if (frame.hasDigest) {
            EXPECT_EQ(frame.digest, 0x0123456789abcdefull + i);
        }
    }
    ASSERT_EQ(reader.next(frame), ReplayReader::End);
    EXPECT_EQ(reader.endDigest, 0xfedcba9876543210ull);
    EXPECT_EQ(reader.bytesRead(), out.size());
}

TEST_F(ReplayTest, BadFilesGetOneLineNamingTheFileAndStatus2)
{
    struct Case {
        const char* name;
        std::string content;
        const char* says;
    };
    const std::string frame16 = bytes({16});
    const std::string tooManyEvents = [] {
        std::string s;
        for (int i = 0; i <= ReplayFormat::maxEventsPerFrame; ++i)
            s += bytes({ReplayFormat::tagShortMove | 32, 128});
        return s;
    }();
    const Case cases[] = {
        {"empty", "", "the header is cut short"},
        {"wrong magic", "PK\x03\x04 this is a zip file", "not a Quorbel! recording (wrong magic)"},
        {"text", "QUORBEL!\nhello", "wrong magic"},
        {"newer version", header(2), "format version 2 is newer than this game reads (1)"},
        {"version 0", header(0), "format version 0"},
        {"header claims gigabytes", header().substr(0, 10) + bytes({0xff, 0xff, 0xff, 0xff}) + "1.0.0",
         "claims a game version of 4294967295 bytes"},
        {"empty game version", header(1, ""), "claims a game version of 0 bytes"},
        {"game version not text", header(1, std::string("1.0\n0")), "not printable"},
        {"negative frame time", header() + bytes({0x40}) + varint(~0ull), "frame time out of range"},
        {"frame time past the clock", header() + bytes({0x40}) + varint(0x100000000ull), "frame time out of range"},
        {"varint of 11 bytes", header() + bytes({0x40, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0}),
         "frame time out of range"},
        {"button that does not exist", header() + bytes({0x43, 200, 0, 0, 0}) + frame16, "mouse button 200"},
        {"button in state 7", header() + bytes({0x43, 0, 7, 0, 0}) + frame16, "state 7"},
        {"special key that does not exist", header() + bytes({0x48, 50, 0, 0}) + frame16, "special key 50"},
        {"pointer far outside the view", header() + bytes({0x45}) + varint(ReplayFormat::zigzag(40000)) + bytes({0}),
         "pointer position far outside the view"},
        {"pointer walked out of range",
         header() + bytes({0x45}) + varint(ReplayFormat::zigzag(30000)) + bytes({0, 0x45}) +
             varint(ReplayFormat::zigzag(30000)) + bytes({0}),
         "pointer position far outside the view"},
        {"unknown record", header() + frame16 + bytes({0x50}), "unknown record 0x50 at byte 24"},
        {"digest before any frame", header() + bytes({0x41, 1, 2, 3, 4, 5, 6, 7, 8}), "a digest with no frame"},
        {"events after the last frame", header() + frame16 + bytes({0xa0, 128, 0x42, 0, 0, 0, 0, 0, 0, 0, 0}),
         "the end comes after events with no frame"},
        {"bytes after the end", header() + bytes({0x42, 0, 0, 0, 0, 0, 0, 0, 0, 16}), "bytes follow the end"},
        {"endless events before a frame", header() + tooManyEvents + frame16, "more than 65536 events"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/bad.qrec";
        writeFile(path, c.content);
        const HeadlessRun run = replayHeadless(path);
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.find("quorbel: " + path + ": "), 0u) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": not one line: " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
    const HeadlessRun missing = replayHeadless(dir + "/no-such.qrec");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "quorbel: " + dir + "/no-such.qrec: cannot open the recording: No such file or directory\n");
}

TEST_F(ReplayTest, ADigestThatDoesNotMatchNamesTheFrameAndTheVersions)
{
    struct Case {
        const char* name;
        std::string game;
        const char* says;
    };
    const Case cases[] = {
        {"this version", gameVersion(), ""},
        {"another version", "0.9.0", "it was recorded by quorbel 0.9.0 and this is quorbel " },
    };
    for (const Case& c : cases) {
        std::string content = header(1, c.game);
        for (int i = 0; i < 70; ++i)
            content += bytes({16});
        // 70 frames of 16 ms: the digest after the 63rd (1.008 s) is wrong.
        content.insert(content.size() - 7, bytes({0x41, 1, 2, 3, 4, 5, 6, 7, 8}));
        const std::string path = dir + "/diverged.qrec";
        writeFile(path, content);
        const HeadlessRun run = replayHeadless(path);
        EXPECT_EQ(run.status, 1) << c.name;
        const std::string first = "quorbel: " + path + ": replay diverged at frame 63 (game time 1.008 s)\n";
        EXPECT_EQ(run.err.substr(0, first.size()), first) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.says, first.size()), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.size() == first.size(), c.game == gameVersion()) << c.name << ": " << run.err;
    }
}

TEST_F(ReplayTest, RecordingChangesNothingAndTheReplayMatchesEveryDigest)
{
    const std::vector<Step> steps = shortGame(8.0);
    startGame(99);
    const std::uint64_t unrecorded = play(steps, nullptr);
    const int masses = towerMasses.count();
    const std::string path = dir + "/game.qrec";
    const std::uint64_t recorded = recordGame(path, steps, 99);
    EXPECT_EQ(recorded, unrecorded);
    EXPECT_EQ(towerMasses.count(), masses);
    EXPECT_GT(masses, 4) << "the script should attach a ball";

    const HeadlessRun run = replayHeadless(path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(recorded));
    EXPECT_NE(run.out.find("digest " + std::string(digest) + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.frames, static_cast<long>(steps.size()));

    // Another seed is another game.
    startGame(100);
    EXPECT_NE(play(steps, nullptr), recorded);
}

TEST_F(ReplayTest, AFileCutAtAnyBytePlaysEveryWholeFrameBeforeTheCut)
{
    const std::string path = dir + "/whole.qrec";
    recordGame(path, shortGame(3.0), 5);
    const std::string whole = readFile(path);

    // Where each frame record ends (a frame is whole once its time is read).
    std::vector<std::uint64_t> frameEnds;
    std::uint64_t headerEnd = 0;
    {
        std::istringstream in(whole);
        ReplayReader reader(in);
        ASSERT_TRUE(reader.readHeader());
        headerEnd = reader.bytesRead();
        ReplayReader::Frame frame;
        while (reader.next(frame) == ReplayReader::GotFrame)
            frameEnds.push_back(reader.bytesRead() - (frame.hasDigest ? 9 : 0));
    }
    ASSERT_GT(frameEnds.size(), 80u);

    const std::string cutPath = dir + "/cut.qrec";
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        writeFile(cutPath, whole.substr(0, cut));
        const HeadlessRun run = replayHeadless(cutPath);
        if (cut < headerEnd) {
            EXPECT_EQ(run.status, 2) << "cut at " << cut;
            EXPECT_NE(run.err.find("the header is cut short"), std::string::npos)
                << "cut at " << cut << ": " << run.err;
            continue;
        }
        long whole_frames = 0;
        while (whole_frames < static_cast<long>(frameEnds.size()) && frameEnds[whole_frames] <= cut)
            ++whole_frames;
        ASSERT_EQ(run.status, 0) << "cut at " << cut << ": " << run.err;
        ASSERT_EQ(run.frames, whole_frames) << "cut at " << cut;
        ASSERT_NE(run.err.find("the recording was cut short after frame " + std::to_string(whole_frames)),
                  std::string::npos)
            << "cut at " << cut << ": " << run.err;
        ASSERT_NE(run.out.find(std::to_string(whole_frames) + " frames, "), std::string::npos) << run.out;
    }
}

TEST_F(ReplayTest, ARecordingThatCannotBeWrittenSaysWhy)
{
    Recorder recorder;
    EXPECT_FALSE(recorder.open(dir + "/no-such-folder/game.qrec", 1));
    EXPECT_EQ(recorder.error(),
              dir + "/no-such-folder/game.qrec: cannot write the recording: No such file or directory");
    // Without a file everything it is handed is dropped.
    recorder.mouse(0, 0, 1, 1);
    recorder.frame(16);
    EXPECT_EQ(recorder.frames, 0);
}

TEST_F(ReplayTest, TypicalPlayCostsAFewHundredKilobytesAnHour)
{
    // 16/17 ms frames with the pointer moving every other frame, a click every few seconds.
    const std::string path = dir + "/size.qrec";
    startGame(3);
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, 3));
    const long frames = 60L * 60 * 60;  // one hour at 60 Hz, recorded without playing it
    for (long i = 0; i < frames; ++i) {
        if (i % 2 == 0)
            recorder.passiveMotion(400 + static_cast<int>(i % 50), 400 + static_cast<int>((i / 3) % 80));
        if (i % 300 == 0) {
            recorder.mouse(0, 0, 420, 430);
            recorder.mouse(0, 1, 420, 430);
        }
        recorder.frame(i % 3 == 0 ? 16 : 17);
    }
    recorder.close();
    const std::size_t size = readFile(path).size();
    std::printf("an hour of 60 Hz play with the pointer moving half the frames: %zu bytes\n", size);
    RecordProperty("bytes_per_hour", static_cast<int>(size));
    EXPECT_LT(size, 1000000u);
}

}  // namespace
