// Recorded games: the byte format both ways, every kind of bad file, a file cut at every
// byte, and the proof that recording changes nothing and a replay reproduces every digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CraftedReplays.h"
#include "FormatOne.h"
#include "ReplayHelpers.h"
#include "app/Camera.h"
#include "app/PrintableName.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"
#include "replay/ReplayReader.h"

namespace {

using namespace testreplay;

// A header of the format version: format 2's settings are bits; from format 3 they are
// the list's bytes (its count, then key and value of each pair), by default empty, and
// the recording's date is unknown (0).
std::string header(std::uint16_t version = ReplayFormat::version, const std::string& game = gameVersion(),
                   std::uint32_t seed = 42, std::uint32_t settingsBits = 0,
                   const std::string& settingList = std::string(1, '\0'))
{
    std::string out(ReplayFormat::magic, sizeof ReplayFormat::magic);
    ReplayFormat::putLittle(out, version, 2);
    ReplayFormat::putLittle(out, game.size(), 4);
    out += game;
    ReplayFormat::putLittle(out, seed, 4);
    if (version >= ReplayFormat::settingListSince)
        out += settingList;
    if (version >= ReplayFormat::datedSince)
        ReplayFormat::putLittle(out, 0, 8);
    else if (version >= ReplayFormat::settingsSince)
        ReplayFormat::putLittle(out, settingsBits, 4);
    return out;
}

std::string headerWithSettings(const std::string& settingList)
{
    return header(ReplayFormat::version, gameVersion(), 42, 0, settingList);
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

// The stream's state, taken anywhere and put back, draws the same values again; put into
// a stream drawn elsewhere since, it takes that stream back to the same point.
TEST_F(ReplayTest, TheRandomStreamGoesOnFromARestoredState)
{
    seedRandom(99);
    for (int i = 0; i < 37; ++i)
        randomInt(1000);
    const RandomState taken = randomState();
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(randomInt(1 << 30));
    seedRandom(5);
    randomFraction(1.0f);
    setRandomState(taken);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(randomInt(1 << 30), first[static_cast<std::size_t>(i)]) << "draw " << i;
    EXPECT_TRUE(randomState().seeded);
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
    GameSettings settings;
    settings.seed = 123456789u;
    settings.steady = true;
    ReplayFormat::putHeader(out, "9.8.7", settings, 1797120000u);
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < std::size(times); ++i) {
        for (std::size_t j = i; j < events.size(); j += 2)
            ReplayFormat::putEvent(out, events[j], x, y);
        ReplayFormat::putFrame(out, times[i]);
        if (i % 2 == 1)
            ReplayFormat::putDigest(out, 0x0123456789abcdefull + i);
    }
    ReplayFormat::putEnd(out, 0xfedcba9876543210ull, 12.41f);

    std::istringstream in(out);
    ReplayReader reader(in);
    ASSERT_TRUE(reader.readHeader()) << reader.error();
    EXPECT_EQ(reader.gameVersion, "9.8.7");
    EXPECT_EQ(reader.settings.seed, 123456789u);
    EXPECT_TRUE(reader.settings.steady);
    EXPECT_EQ(reader.recordedAt, 1797120000u);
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
    EXPECT_TRUE(reader.hasEndBest);
    EXPECT_EQ(reader.endBest, 12.41f);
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
        {"newer version", header(4), "format version 4 is newer than this game reads (3)"},
        {"settings this game does not know", header(2, gameVersion(), 42, 2), "does not know (0x00000002)"},
        {"settings cut short", header(2).substr(0, header(2).size() - 1), "the header is cut short"},
        {"setting list cut short", header().substr(0, settingsAt()) + bytes({2, 0, 1}), "the header is cut short"},
        {"date cut short", header().substr(0, header().size() - 1), "the header is cut short"},
        {"setting list of 33", headerWithSettings(bytes({33})), "lists 33 settings (at most 32)"},
        {"a setting this game does not know", headerWithSettings(bytes({1, 9, 1})), "does not know (9)"},
        {"a setting with a key past 64 bits", headerWithSettings(bytes({1, 0x80, 0x80, 0x04, 0})), "does not know (65536)"},
        {"steady setting of 2", headerWithSettings(bytes({1, 0, 2})), "the steady setting is 2 (0 or 1)"},
        {"a setting twice", headerWithSettings(bytes({2, 0, 1, 0, 0})), "lists setting 0 twice"},
        {"a setting's number of 11 bytes",
         headerWithSettings(bytes({1, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0})),
         "longer than 10 bytes"},
        {"pointer entry in a version-1 file", header(1) + bytes({0x4a, 1}) + frame16, "unknown record 0x4a"},
        {"pointer entry in state 2", header() + bytes({0x4a, 2}) + frame16, "a pointer entry in state 2"},
        {"version 0", header(0), "format version 0"},
        {"header claims gigabytes", header().substr(0, 10) + bytes({0xff, 0xff, 0xff, 0xff}) + "1.0.0",
         "claims a game version of 4294967295 bytes"},
        {"empty game version", header(1, ""), "claims a game version of 0 bytes"},
        {"game version not text", header(1, std::string("1.0\n0")), "not printable"},
        {"game version not text, format 2", header(2, std::string("1.0\x1b" "0")), "not printable"},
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
        {"unknown record", header() + frame16 + bytes({0x50}), "unknown record 0x50 at byte 33"},
        {"digest before any frame", header() + bytes({0x41, 1, 2, 3, 4, 5, 6, 7, 8}), "a digest with no frame"},
        {"events after the last frame, format 2", header(2) + frame16 + bytes({0xa0, 128, 0x42, 0, 0, 0, 0, 0, 0, 0, 0}),
         "the end comes after events with no frame"},
        {"endless events after the last frame", header() + frame16 + tooManyEvents + bytes({0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "more than 65536 events"},
        {"bytes after the end", header() + bytes({0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16}), "bytes follow the end"},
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

// What the session records is what it delivers: each event as the window might hand it
// over, normalised once. The recording read back holds exactly the events the game was
// given, and what the game cannot tell from nothing is neither recorded nor delivered.
TEST_F(ReplayTest, TheSessionRecordsTheEventItDelivers)
{
    struct Case {
        ReplayEvent given;
        bool kept;
        ReplayEvent taken;  // when kept
    };
    const Case cases[] = {
        {{ReplayEvent::Mouse, 0, 0, 10, 20}, true, {ReplayEvent::Mouse, 0, 0, 10, 20}},
        {{ReplayEvent::Mouse, 31, 1, 10, 20}, true, {ReplayEvent::Mouse, 31, 1, 10, 20}},
        {{ReplayEvent::Mouse, 32, 0, 10, 20}, false, {}},
        {{ReplayEvent::Mouse, 0, 7, 10, 20}, false, {}},
        {{ReplayEvent::PassiveMotion, 0, 0, 99999, -99999}, true, {ReplayEvent::PassiveMotion, 0, 0, 32767, -32767}},
        {{ReplayEvent::Motion, 0, 0, -5, 40000}, true, {ReplayEvent::Motion, 0, 0, -5, 32767}},
        {{ReplayEvent::Key, 'w', 0, 1, 2}, true, {ReplayEvent::Key, 'w', 0, 1, 2}},
        {{ReplayEvent::KeyUp, 'w', 0, 1, 2}, true, {ReplayEvent::KeyUp, 'w', 0, 1, 2}},
        {{ReplayEvent::Special, 50, 0, 1, 2}, false, {}},
        {{ReplayEvent::SpecialUp, 106, 0, 1, 2}, true, {ReplayEvent::SpecialUp, 106, 0, 1, 2}},
        {{ReplayEvent::Entry, 0, 2, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        ReplayEvent e = c.given;
        EXPECT_EQ(ReplayFormat::normalise(e), c.kept);
        if (c.kept) {
            EXPECT_TRUE(e == c.taken) << "kind " << c.given.kind << " code " << c.given.code;
        }
    }

    startGame(5);
    const std::string path = dir + "/normalised.qrec";
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, GameSettings{5})) << recorder.error();
    Session session;
    session.recorder = &recorder;
    std::vector<ReplayEvent> expected;
    for (const Case& c : cases) {
        session.handle(c.given);
        if (c.kept)
            expected.push_back(c.taken);
    }
    recorder.frame(16);
    recorder.close();

    std::istringstream in(readFile(path));
    ReplayReader reader(in);
    ASSERT_TRUE(reader.readHeader()) << reader.error();
    ReplayReader::Frame frame;
    ASSERT_EQ(reader.next(frame), ReplayReader::GotFrame) << reader.error();
    EXPECT_TRUE(frame.events == expected);
}

// A recorder that is torn down without being closed (the process leaving through exit,
// when the world may be gone already) digests nothing: its file is a killed game's, every
// whole frame and no end, and it replays to its cut.
TEST_F(ReplayTest, ARecorderNeverClosedLeavesTheFileOfAKilledGame)
{
    const std::vector<Step> steps = shortGame(3.0);
    const std::string path = dir + "/unclosed.qrec";
    startGame(8);
    {
        Recorder recorder;
        ASSERT_TRUE(recorder.open(path, GameSettings{8})) << recorder.error();
        play(steps, &recorder);
        recorder.record(keyEvent('w', 400, 400));  // after the last frame: not kept
        Game::instance().reset();                  // the world is gone before the recorder
    }
    const HeadlessRun run = replayHeadless(path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("the recording was cut short after frame " + std::to_string(steps.size())),
              std::string::npos) << run.err;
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
    EXPECT_FALSE(recorder.open(dir + "/no-such-folder/game.qrec", GameSettings{1}));
    EXPECT_EQ(recorder.error(),
              dir + "/no-such-folder/game.qrec: cannot write the recording: No such file or directory");
    // Without a file everything it is handed is dropped.
    recorder.record(mouseEvent(0, 0, 1, 1));
    recorder.frame(16);
    EXPECT_EQ(recorder.frames, 0);
}

TEST_F(ReplayTest, TypicalPlayCostsAFewHundredKilobytesAnHour)
{
    // 16/17 ms frames with the pointer moving every other frame, a click every few seconds.
    const std::string path = dir + "/size.qrec";
    startGame(3);
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, GameSettings{3}));
    const long frames = 60L * 60 * 60;  // one hour at 60 Hz, recorded without playing it
    for (long i = 0; i < frames; ++i) {
        if (i % 2 == 0)
            recorder.record(moveEvent(false, 400 + static_cast<int>(i % 50), 400 + static_cast<int>((i / 3) % 80)));
        if (i % 300 == 0) {
            recorder.record(mouseEvent(0, 0, 420, 430));
            recorder.record(mouseEvent(0, 1, 420, 430));
        }
        recorder.frame(i % 3 == 0 ? 16 : 17);
    }
    recorder.close();
    const std::size_t size = readFile(path).size();
    std::printf("an hour of 60 Hz play with the pointer moving half the frames: %zu bytes\n", size);
    RecordProperty("bytes_per_hour", static_cast<int>(size));
    EXPECT_LT(size, 1000000u);
}


// Records that make a game of frames: each step's events, then a frame of ms.
std::string repeated(int times, const std::string& events, int ms)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += events;
        ReplayFormat::putFrame(out, static_cast<std::uint32_t>(ms));
    }
    return out;
}

std::string presses(int count, int button = 0)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += bytes({0x43, button, 0, 0, 0, 0x43, button, 1, 0, 0});
    return out;
}

std::string moves(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += bytes({0x80 | (32 + (i % 2 ? 1 : -1)), 128});
    return out;
}

TEST_F(ReplayTest, ARecordingMayAskNoMoreThanAHandAndADisplayMake)
{
    struct Case {
        const char* name;
        std::string records;
        const char* says;  // the refusal, or "" when the file plays
    };
    const Case cases[] = {
        {"64 moves before a frame of 0 ms", repeated(3, moves(64), 0), ""},
        {"65 moves before a frame of 0 ms", moves(65) + bytes({0}), "65 events before a frame of 0 ms (at most 64)"},
        {"4 more events for each millisecond", moves(64 + 4 * 16) + bytes({16}), ""},
        {"one event too many for 16 ms", moves(65 + 4 * 16) + bytes({16}), "129 events before a frame of 16 ms"},
        {"a burst of 8 presses", presses(8) + bytes({0}), ""},
        {"9 presses at once", presses(9) + bytes({16}), "9 button presses before a frame of 16 ms"},
        {"a press every 50 ms, for a minute", repeated(1200, presses(1), 50), ""},
        {"two presses every 50 ms", repeated(20, presses(2), 50), "2 button presses before a frame of 50 ms"},
        {"middle and right buttons count", presses(5, 1) + presses(4, 2) + bytes({0}), "9 button presses"},
        {"wheel notches are not presses", repeated(10, presses(30, 3), 16), ""},
        {"1000 frames of 0 ms in a row", repeated(2, std::string(1000, '\0'), 1), ""},
        {"1001 frames of 0 ms in a row", std::string(1001, '\0'), "more than 1000 frames of 0 ms in a row"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/limits.qrec";
        writeFile(path, header() + c.records);
        const HeadlessRun run = replayHeadless(path);
        if (*c.says == '\0') {
            EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
            EXPECT_NE(run.out, "") << c.name;
            continue;
        }
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": not one line: " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
    }
}

TEST_F(ReplayTest, CraftedGamesAreRefusedOrPlayedAtTheirLimits)
{
    struct Case {
        const char* name;
        testcrafted::Recipe recipe;
        int status;
    };
    // Balls attached in no time, as the tower-of-thousands file did; then the same at the
    // fastest pace the limits allow, and moves as many as a frame may hold.
    const Case cases[] = {
        {"100 balls attached before each frame of 0 ms", {100, 0, 4, 0, 0, 20000}, 2},
        {"a ball attached before each frame of 50 ms", {1, 50, 4, 0, 0, 20000}, 0},
        {"64 moves before each frame of 0 ms", {0, 0, 4, 64, 1000, 20000}, 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/crafted.qrec";
        testcrafted::craft(path, c.recipe);
        const int masses = towerMasses.count();
        const HeadlessRun run = replayHeadless(path);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        if (c.status == 0) {
            EXPECT_EQ(run.err, "") << c.name;
            EXPECT_NE(run.out.find(std::to_string(masses) + " tower masses"), std::string::npos) << run.out;
        }
    }
}

TEST_F(ReplayTest, AReplayDoesNoMoreWorkThanItsFilesSizeAllows)
{
    // A ball attached every 50 ms: the tower grows as fast as the limits on presses allow,
    // and each frame steps all of it. Under the game's own limit a small file plays; with
    // a limit of a few steps a byte the same file is stopped where it passes it, unless the
    // player's own game wrote it.
    const std::string path = dir + "/work.qrec";
    testcrafted::craft(path, {1, 50, 4, 0, 0, 20000});
    struct Case {
        std::uint64_t perByte;
        std::uint64_t allowance;
        bool ownGame;
        int status;
    };
    const Case cases[] = {
        {ReplayFormat::workPerByte, ReplayFormat::workAllowance, false, 0},
        {200, 100000, false, 2},
        {200, 100000, true, 0},
    };
    for (const Case& c : cases) {
        freshGame();
        ReplayPlayer player;
        ASSERT_TRUE(player.open(path)) << player.error();
        player.workPerByte = c.perByte;
        player.workAllowance = c.allowance;
        player.ownGame = c.ownGame;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(player.runHeadless(out, err), c.status) << c.perByte;
        const std::string said = readAll(err);
        const std::string summary = readAll(out);
        if (c.status == 0) {
            EXPECT_EQ(said, "");
            EXPECT_LT(player.peakWorkPerByte, ReplayFormat::workPerByte / 4) << "a small file stays far inside";
            if (c.ownGame) {
                EXPECT_GT(player.peakWorkPerByte, c.perByte) << "the own game went past the limit it was not held to";
            }
            continue;
        }
        EXPECT_EQ(summary, "");
        EXPECT_NE(said.find("asks for more work than its size allows (a tower of "), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_LT(player.frames, 2000) << "stopped where it passed the limit";
    }
}

TEST_F(ReplayTest, WhatCameAfterTheLastFrameIsToldAfterItsDivergence)
{
    struct Case {
        const char* name;
        std::string after;
        const char* then;
    };
    const Case cases[] = {
        {"cut short", bytes({0x40}), "the recording was cut short after frame 63 (game time 1.008 s)"},
        {"wrong", bytes({0x50}), "an unknown record 0x50"},
    };
    for (const Case& c : cases) {
        // 63 frames of 16 ms: the digest after the last one (1.008 s) is wrong.
        const std::string content = header() + repeated(63, "", 16) + bytes({0x41, 1, 2, 3, 4, 5, 6, 7, 8}) + c.after;
        const std::string path = dir + "/diverged-last.qrec";
        writeFile(path, content);
        const HeadlessRun run = replayHeadless(path);
        EXPECT_EQ(run.status, 1) << c.name;
        const std::string first = "quorbel: " + path + ": replay diverged at frame 63 (game time 1.008 s)\n";
        ASSERT_EQ(run.err.substr(0, first.size()), first) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.then, first.size()), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST_F(ReplayTest, AGameClosedBeforeItsFirstFrameIsChecked)
{
    startGame(42);
    const std::uint64_t start = WorldDigest::whole();
    struct Case {
        const char* name;
        std::uint64_t digest;
        float best;
        int status;
    };
    // A game closed before its first frame reached no height: it claims none.
    const Case cases[] = {{"the start's digest", start, 0.0f, 0},
                          {"another digest", start ^ 1, 0.0f, 1},
                          {"a best height claimed", start, 0.01f, 1}};
    for (const Case& c : cases) {
        std::string content = header();
        ReplayFormat::putEnd(content, c.digest, c.best);
        const std::string path = dir + "/end-only.qrec";
        writeFile(path, content);
        const HeadlessRun run = replayHeadless(path);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        if (c.status == 0)
            EXPECT_EQ(run.out.find("0 frames, 0.000 s of game time, 4 tower masses, 6 springs"), 0u) << run.out;
        else
            EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
                      "quorbel: " + path + ": replay diverged at frame 0 (game time 0.000 s)\n");
    }
}

TEST_F(ReplayTest, NamesArePrintedWithTheirControlCharactersEscaped)
{
    struct Case {
        std::string name;
        std::string printed;
    };
    const Case cases[] = {
        {"game.qrec", "game.qrec"},
        {"caf\xc3\xa9 \xe5\xa1\x94.qrec", "caf\xc3\xa9 \xe5\xa1\x94.qrec"},    // UTF-8 passes
        {"a\x1b[2Jb", "a\\x1b[2Jb"},                                               // an escape sequence
        {"line\nquorbel: fake", "line\\x0aquorbel: fake"},
        {"del\x7f", "del\\x7f"},
        {"c1\xc2\x9b", "c1\\xc2\\x9b"},                                            // the 8-bit CSI as UTF-8
        {"latin1\xe9", "latin1\\xe9"},                                             // not UTF-8
        {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
        {"back\\slash", "back\\\\slash"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintableName::of(c.name), c.printed) << c.printed;

    // Every message that names a file uses it.
    const std::string path = dir + "/bad\x1b]0;title\x07.qrec";
    writeFile(path, "not a recording");
    const HeadlessRun run = replayHeadless(path);
    EXPECT_EQ(run.err, "quorbel: " + dir + "/bad\\x1b]0;title\\x07.qrec: not a Quorbel! recording (wrong magic)\n");
    Recorder recorder;
    EXPECT_FALSE(recorder.open(dir + "/no\x1b/x.qrec", GameSettings{1}));
    EXPECT_EQ(recorder.error().find(dir + "/no\\x1b/x.qrec: "), 0u) << recorder.error();
}

TEST_F(ReplayTest, AFolderIsNamedAsAFolder)
{
    const HeadlessRun run = replayHeadless(dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "quorbel: " + dir + ": is a folder, not a recording\n");
}

TEST_F(ReplayTest, VersionOneRecordingsAndPointerEntriesReplay)
{
    // A game with the pointer leaving and entering the window: its view never scrolls
    // (the pointer stays out of the side margins, the bottom one holds on the ground), so
    // the entries change nothing.
    const std::vector<Step> steps = shortGame(4.0);
    startGame(17);
    const std::uint64_t plain = play(steps, nullptr);
    const std::string path = dir + "/entries.qrec";
    startGame(17);
    Recorder recorder;
    GameSettings settings;
    settings.seed = 17;
    ASSERT_TRUE(recorder.open(path, settings));
    Session session;
    session.recorder = &recorder;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Recorded and delivered: the input's state is part of the whole world's digest.
        if (i % 50 == 10)
            session.handle(ReplayEvent{ReplayEvent::Entry, 0, static_cast<int>(i / 50) % 2, 0, 0});
        play({steps[i]}, &recorder);
    }
    recorder.close();
    EXPECT_EQ(WorldDigest::compute(), plain);
    const std::string v2 = readFile(path);
    {
        std::istringstream in(v2);
        ReplayReader reader(in);
        ASSERT_TRUE(reader.readHeader());
        EXPECT_EQ(reader.formatVersion, ReplayFormat::version);
        EXPECT_EQ(reader.settings.seed, settings.seed);
        EXPECT_EQ(reader.settings.steady, settings.steady);
        ReplayReader::Frame frame;
        int entries = 0;
        while (reader.next(frame) == ReplayReader::GotFrame) {
            for (const ReplayEvent& e : frame.events)
                entries += e.kind == ReplayEvent::Entry;
        }
        EXPECT_EQ(entries, static_cast<int>((steps.size() + 39) / 50));
    }
    const HeadlessRun run2 = replayHeadless(path);
    ASSERT_EQ(run2.status, 0) << run2.err;

    // The same game without entries, as version 1 wrote it: no settings in the header.
    const std::string plainPath = dir + "/plain.qrec";
    recordGame(plainPath, steps, 17);
    writeFile(plainPath, asFormat(readFile(plainPath), 1));
    const HeadlessRun run1 = replayHeadless(plainPath);
    ASSERT_EQ(run1.status, 0) << run1.err;
    EXPECT_EQ(run1.out, run2.out);
}

// The recording kept in memory (F2) is the file's recording so far, with or without a
// file, and cut at any frame it replays with every digest to the world of that frame.
TEST_F(ReplayTest, TheGameKeptInMemoryReplaysToTheFrameItWasTakenAt)
{
    const std::vector<Step> steps = shortGame(6.0);
    startGame(31);
    const std::uint64_t unkept = play(steps, nullptr);

    startGame(31);
    const std::string path = dir + "/game.qrec";
    Recorder withFile;
    ASSERT_TRUE(withFile.open(path, GameSettings{31})) << withFile.error();
    withFile.keep(GameSettings{31});
    Recorder memoryOnly;
    memoryOnly.keep(GameSettings{31});
    std::vector<std::pair<std::string, std::uint64_t>> taken;  // the game so far and its world's digest
    const std::size_t takeAt[] = {0, 1, 57, 200, steps.size() - 1};
    std::size_t next = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::vector<ReplayEvent> events = steps[i].events;
        if (steps[i].grab) {
            const std::vector<ReplayEvent> grab = grabEvents();
            events.insert(events.begin(), grab.begin(), grab.end());
        }
        for (const ReplayEvent& e : events) {
            withFile.record(e);
            memoryOnly.record(e);
            Session::deliver(e);
        }
        Game::instance().step(steps[i].ms * 0.001);
        withFile.frame(steps[i].ms);
        memoryOnly.frame(steps[i].ms);
        if (next < std::size(takeAt) && i == takeAt[next]) {
            ++next;
            ASSERT_EQ(memoryOnly.soFar(), withFile.soFar()) << "after frame " << i;
            taken.emplace_back(memoryOnly.soFar(), WorldDigest::compute());
        }
    }
    EXPECT_EQ(WorldDigest::compute(), unkept) << "keeping the game changed it";
    withFile.close();
    const std::string whole = readFile(path);
    EXPECT_EQ(whole, taken.back().first) << "the last frame's copy is the file";

    const std::size_t endSize = 1 + 8 + 4;  // the tag, the digest, the best height
    for (std::size_t n = 0; n < taken.size(); ++n) {
        const std::string& game = taken[n].first;
        ASSERT_GT(game.size(), endSize);
        EXPECT_EQ(whole.compare(0, game.size() - endSize, game, 0, game.size() - endSize), 0) << "copy " << n;
        const std::string copy = dir + "/copy" + std::to_string(n) + ".qrec";
        writeFile(copy, game);
        const HeadlessRun run = replayHeadless(copy);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.frames, static_cast<long>(takeAt[n] + 1));
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(taken[n].second));
        EXPECT_NE(run.out.find("digest " + std::string(digest) + "\n"), std::string::npos) << run.out;
        // The end record is checked: another digest there is a divergence.
        std::string wrong = game;
        wrong[game.size() - 5] = static_cast<char>(wrong[game.size() - 5] ^ 1);  // the digest's top byte
        writeFile(copy, wrong);
        EXPECT_EQ(replayHeadless(copy).status, ReplayPlayer::diverged) << "copy " << n;
    }
    EXPECT_EQ(Recorder().soFar(), "") << "a recorder that keeps nothing has nothing to save";
}

// The window's pace: a display plays what is due for at most its budget of wall time and
// leaves the rest for later displays, never piles up time it could not play, and waits
// for no recorded frame longer than the game's frame cap; played that way, a replay ends
// on the headless summary.
TEST_F(ReplayTest, AWindowReplayPlaysABoundedShareEachDisplay)
{
    const auto windowPlayer = [](const std::string& path, ReplayPlayer& player, double& wall) {
        freshGame();
        ASSERT_TRUE(player.open(path)) << player.error();
        Camera::instance().windowWidth = Camera::windowSize;
        Camera::instance().windowHeight = Camera::windowSize;
        Game::instance().start(player.settings());
        // Every look at the clock finds a millisecond gone.
        player.wallClockMs = [&wall] { return wall += 1.0; };
        player.stepBudgetMs = 5.0;
    };

    // A frame as long as the 32-bit clock measures (a game recorded across a suspend).
    const std::string suspended = dir + "/suspended.qrec";
    writeFile(suspended, header() + bytes({0x40}) + varint(4294967295u) + bytes({16, 16}));
    {
        ReplayPlayer player;
        double wall = 0.0;
        windowPlayer(suspended, player, wall);
        const std::uint32_t capMs = static_cast<std::uint32_t>(Game::maxFrameTime * 1000.0f);
        const struct {
            std::uint32_t now;
            long frames;
        } pace[] = {{1000, 0}, {1000 + capMs - 1, 0}, {1000 + capMs, 1}, {1000 + capMs + 15, 1}, {1000 + capMs + 32, 3}};
        for (const auto& p : pace) {
            player.display(p.now);
            EXPECT_EQ(player.frames, p.frames) << "at " << p.now << " ms";
        }
        EXPECT_TRUE(player.finished);
        EXPECT_EQ(player.gameMs, 4294967295ull + 32u);
    }

    const std::string path = dir + "/game.qrec";
    recordGame(path, shortGame(4.0), 23);
    const HeadlessRun headless = replayHeadless(path);
    ASSERT_EQ(headless.status, 0) << headless.err;
    ReplayPlayer player;
    double wall = 0.0;
    windowPlayer(path, player, wall);
    player.display(0);
    // Far behind: a whole minute is due, five frames fit the budget.
    player.display(60000);
    EXPECT_GE(player.frames, 1);
    EXPECT_LE(player.frames, 5);
    // What could not be played is not owed: with no more time gone, one frame at most.
    for (int i = 0; i < 3; ++i) {
        const long before = player.frames;
        player.display(60000);
        EXPECT_LE(player.frames - before, 1);
    }
    std::uint32_t now = 60000;
    for (int n = 0; n < 100000 && !player.finished; ++n)
        player.display(now += 50);
    ASSERT_TRUE(player.finished);
    EXPECT_EQ(player.status(), 0);
    EXPECT_EQ(player.summary() + "\n", headless.out);
}

// A game whose pointer leaves the window while the view scrolls and comes back, and that
// holds a ball still in a scrolling margin: the recording replays to every digest, and
// both the entries and the re-aim changed the game. A recording of format 1 starts its
// game without the re-aim.
TEST_F(ReplayTest, LeavingTheWindowAndAHeldBallInAMarginReplay)
{
    std::vector<Step> steps = shortGame(9.0);
    ASSERT_GT(steps.size(), 400u);
    for (std::size_t i = 180; i < steps.size(); ++i)
        steps[i].events.clear();
    steps[180].grab = true;
    steps[181].events = {moveEvent(true, 720, 430)};         // into the right margin, held
    steps[240].events = {mouseEvent(0, 1, 720, 430)};        // let go after a second
    steps[250].events = {moveEvent(false, 20, 400)};         // the left margin
    steps[270].events = {{ReplayEvent::Entry, 0, 0, 0, 0}};  // out of the window
    steps[320].events = {{ReplayEvent::Entry, 0, 1, 0, 0}};  // and back
    const std::string path = dir + "/away.qrec";
    const std::uint64_t recorded = recordGame(path, steps, 23);
    const HeadlessRun run = replayHeadless(path);
    ASSERT_EQ(run.status, 0) << run.err;
    char digest[32];
    std::snprintf(digest, sizeof digest, "digest %016" PRIx64, recorded);
    EXPECT_NE(run.out.find(digest), std::string::npos) << run.out;

    // The same game without the entries, and with a ball left behind by the view.
    std::vector<Step> noEntries = steps;
    noEntries[270].events.clear();
    noEntries[320].events.clear();
    startGame(23);
    EXPECT_NE(play(noEntries, nullptr), recorded);
    GameSettings old;
    old.seed = 23;
    old.reaimHeldBall = false;
    testplay::freshPlay();
    Game::instance().start(old);
    EXPECT_NE(play(steps, nullptr), recorded);
    Game::instance().start(GameSettings{});

    EXPECT_FALSE(ReplayFormat::settingsOfFormat(1).reaimHeldBall);
    EXPECT_TRUE(ReplayFormat::settingsOfFormat(2).reaimHeldBall);
    EXPECT_TRUE(ReplayFormat::settingsOfFormat(ReplayFormat::version).reaimHeldBall);
}

// Home is an input like any other: recorded and replayed to every digest. A recording of
// a format before the key replays it as the game then did, as nothing: the same bytes
// under an older version number part ways where the view came home.
TEST_F(ReplayTest, HomeIsRecordedAndOnlyFormatThreeGamesComeHome)
{
    std::vector<Step> steps = shortGame(8.0);
    ASSERT_GT(steps.size(), 300u);
    for (std::size_t i = 200; i < 260; ++i)
        steps[i].events.clear();
    steps[200].events = {moveEvent(false, 0, 400)};  // the view scrolls away to the left
    steps[250].events = {moveEvent(false, 400, 400)};
    steps[252].events = {{ReplayEvent::Special, Input::homeKey, 0, 400, 400}, {ReplayEvent::SpecialUp, Input::homeKey, 0, 400, 400}};
    const std::string path = dir + "/home.qrec";
    const std::uint64_t recorded = recordGame(path, steps, 31);
    // The view came back over the tower's top and stays there.
    EXPECT_NEAR(Camera::instance().offsetX, -towerMasses.topX, 1.0);
    const HeadlessRun run = replayHeadless(path);
    ASSERT_EQ(run.status, 0) << run.err;
    char digest[32];
    std::snprintf(digest, sizeof digest, "digest %016" PRIx64, recorded);
    EXPECT_NE(run.out.find(digest), std::string::npos) << run.out;

    const std::string written = readFile(path);
    ASSERT_EQ(written[8], static_cast<char>(ReplayFormat::homeKeySince));
    // The game with Home as an older format would hold it: its replay has no Home.
    const std::string older = asFormat(written, ReplayFormat::homeKeySince - 1, true);
    const std::string olderPath = dir + "/home-v2.qrec";
    writeFile(olderPath, older);
    const HeadlessRun old = replayHeadless(olderPath);
    EXPECT_EQ(old.status, 1) << old.out << old.err;
    EXPECT_NE(old.err.find("diverged"), std::string::npos) << old.err;

    EXPECT_FALSE(ReplayFormat::settingsOfFormat(2).homeKey);
    EXPECT_TRUE(ReplayFormat::settingsOfFormat(3).homeKey);
}

// The work a replay is held to is the simulation's own meter: a steady game's pile of
// balls, built for next to nothing while paused frames give back the presses, makes every
// later frame of 0 ms refresh each of its springs, and the meter counts that.
TEST_F(ReplayTest, TheWorkMeterCountsWhatEveryFrameDoes)
{
    const std::string path = dir + "/pile.qrec";
    testcrafted::craftPile(path, {400, 20000, 0});
    const int springs = towerSprings.count();
    ASSERT_GT(springs, 300) << "the pile was built";
    struct Case {
        std::uint64_t perByte;
        int status;
    };
    const Case cases[] = {{ReplayFormat::workPerByte, 0}, {static_cast<std::uint64_t>(springs / 4), 2}};
    for (const Case& c : cases) {
        freshGame();
        ReplayPlayer player;
        ASSERT_TRUE(player.open(path)) << player.error();
        player.workPerByte = c.perByte;
        player.workAllowance = 0;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(player.runHeadless(out, err), c.status) << c.perByte;
        const std::string said = readAll(err);
        readAll(out);
        if (c.status == 2) {
            EXPECT_NE(said.find("asks for more work than its size allows"), std::string::npos) << said;
            continue;
        }
        EXPECT_EQ(said, "");
        // Some 19,000 frames of 0 ms after the pile, each refreshing every spring.
        EXPECT_GT(player.work(), 19000ull * static_cast<std::uint64_t>(springs));
    }
}

// One frame may hold 65,536 events, and so may the game's last moments after its last
// frame: a window replay reads the clock between them, stops once its time is up and
// carries on at the next display, to the same digests as a replay played straight through.
TEST_F(ReplayTest, AWindowReplaySplitsAFrameOfTooManyEvents)
{
    const std::string path = dir + "/held.qrec";
    testcrafted::craftPile(path, {200, 0, 3000, 1, 3000});
    const HeadlessRun headless = replayHeadless(path);
    ASSERT_EQ(headless.status, 0) << headless.err;

    freshGame();
    ReplayPlayer player;
    ASSERT_TRUE(player.open(path)) << player.error();
    Camera::instance().windowWidth = Camera::windowSize;
    Camera::instance().windowHeight = Camera::windowSize;
    Game::instance().start(player.settings());
    double wall = 0.0;
    player.wallClockMs = [&wall] { return wall += 1.0; };
    player.stepBudgetMs = 5.0;
    int displays = 0;
    int redraws = 0;
    int displaysAtTheEnd = 0;  // displays after the last frame, delivering what came after it
    player.redraw = [&redraws] { ++redraws; };
    std::uint32_t now = 0;
    long lastFrames = 0;
    int displaysOnOneFrame = 0;  // the most displays in a row that played no whole frame
    int run = 0;
    for (; displays < 100000 && !player.finished; ++displays) {
        displaysAtTheEnd += player.frames == headless.frames;
        player.display(now += 1000);
        run = player.frames == lastFrames ? run + 1 : 0;
        displaysOnOneFrame = std::max(displaysOnOneFrame, run);
        lastFrames = player.frames;
    }
    ASSERT_TRUE(player.finished);
    EXPECT_EQ(player.status(), 0);
    EXPECT_EQ(player.summary() + "\n", headless.out);
    EXPECT_GE(player.splitFrames, 1);
    // Four or five events a display: the frame of 3002 went over hundreds of them.
    EXPECT_GT(displaysOnOneFrame, 500);
    EXPECT_GT(redraws, 500) << "the window drew between the parts of the frame";
    EXPECT_GT(displaysAtTheEnd, 500) << "the moves after the last frame went over displays too";
}

// The pause came after format 1: in a game recorded in it, p and Escape did nothing, and
// they replay so; in a game of format 2 they pause it.
TEST_F(ReplayTest, PauseKeysInAVersionOneRecordingDoNothing)
{
    std::vector<Step> steps = shortGame(5.0);
    ASSERT_GT(steps.size(), 200u);
    steps[100].events.push_back(keyEvent('p', 400, 400));
    steps[140].events.push_back(keyEvent('p', 400, 400));
    steps[190].events.push_back(keyEvent(27, 400, 400));
    const std::string path = dir + "/pauses.qrec";

    // Format 2: the keys pause the game.
    const std::uint64_t paused = recordGame(path, steps, 29);
    const HeadlessRun run2 = replayHeadless(path);
    ASSERT_EQ(run2.status, 0) << run2.err;
    startGame(29);
    const std::uint64_t plain = play(shortGame(5.0), nullptr);
    EXPECT_NE(paused, plain) << "the keys paused the game";

    // Format 1: the game of the versions before the pause, written as they wrote it.
    GameSettings old;
    old.seed = 29;
    old.reaimHeldBall = false;
    old.pauseKeys = false;
    testplay::freshPlay();
    Game::instance().start(old);
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, old));
    const std::uint64_t unpaused = play(steps, &recorder);
    recorder.close();
    writeFile(path, testformat::formatOne(readFile(path)));
    const HeadlessRun run1 = replayHeadless(path);
    ASSERT_EQ(run1.status, 0) << run1.err;
    char digest[32];
    std::snprintf(digest, sizeof digest, "digest %016" PRIx64, unpaused);
    EXPECT_NE(run1.out.find(digest), std::string::npos) << run1.out;
    EXPECT_NE(unpaused, paused);
    EXPECT_FALSE(ReplayFormat::settingsOfFormat(1).pauseKeys);
    EXPECT_TRUE(ReplayFormat::settingsOfFormat(2).pauseKeys);
}

// A key, a click and the pause after the last frame, as when a player closes the window
// within a frame of them: the end's digest is the world they changed, and the replay
// delivers them before it checks it.
TEST_F(ReplayTest, WhatHappensAfterTheLastFrameReplays)
{
    const std::vector<Step> steps = shortGame(3.0);
    const std::string path = dir + "/closing.qrec";
    startGame(37);
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, GameSettings{37}));
    play(steps, &recorder);
    const std::uint64_t atLastFrame = WorldDigest::compute();
    Session session;
    session.recorder = &recorder;
    for (const ReplayEvent& e : {keyEvent('w', 400, 400), mouseEvent(0, 0, 400, 400), mouseEvent(0, 1, 400, 400),
                                 keyEvent('p', 400, 400)})
        session.handle(e);
    const std::uint64_t closed = WorldDigest::compute();
    ASSERT_NE(closed, atLastFrame) << "the events changed the world";
    recorder.close();
    const HeadlessRun run = replayHeadless(path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    char digest[32];
    std::snprintf(digest, sizeof digest, "digest %016" PRIx64, closed);
    EXPECT_NE(run.out.find(digest), std::string::npos) << run.out;
    EXPECT_EQ(run.frames, static_cast<long>(steps.size()));

    // The same game closed before its first frame: the events alone, then the end.
    startGame(37);
    Recorder early;
    ASSERT_TRUE(early.open(path, GameSettings{37}));
    session.recorder = &early;
    session.handle(mouseEvent(0, 0, 400, 400));
    const std::uint64_t title = WorldDigest::compute();
    early.close();
    const HeadlessRun before = replayHeadless(path);
    ASSERT_EQ(before.status, 0) << before.err;
    std::snprintf(digest, sizeof digest, "digest %016" PRIx64, title);
    EXPECT_NE(before.out.find(digest), std::string::npos) << before.out;
}

}  // namespace

