// A steady game (--steady) steps the world by fixed steps of 1/120 s, whatever the display's
// frame rate: the same scripted game gives the same world at 30, 60 and 144 Hz and on
// unsynced frames, where a game that steps by each frame gives four. A steady recording
// says so in its header and replays exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ReplayHelpers.h"
#include "StandingTowers.h"
#include "replay/ReplayReader.h"

namespace {

using namespace testreplay;

const std::uint32_t gameSeed = 2112;
const std::uint32_t playMs = 20000;  // game time of play after the two clicks

// An input event at a whole number of milliseconds into play. The times are multiples of
// 25 ms, three fixed steps, so that every display rate sees the event at the same step.
// A grab moves the pointer onto the ball nearest the tower's top and presses there.
struct Timed {
    std::uint32_t at;
    ReplayEvent event;
    bool grab = false;
};

std::vector<Timed> script()
{
    std::vector<Timed> s = {
        {1000, moveEvent(false, 400, 400)},
        {3000, moveEvent(false, 795, 300)},  // the right edge scrolls the view
        {3500, moveEvent(false, 5, 300)},    // and the left one back
        {4000, moveEvent(false, 400, 400)},
        {6000, keyEvent('w', 400, 400)},
        {6500, keyEvent('s', 400, 400)},
        {16000, {}, true},
    };
    // The ball carried to just above the tower's top, then let go: a new node.
    for (std::uint32_t i = 1; i <= 10; ++i)
        s.push_back({16000 + 50 * i, moveEvent(true, 400, 600 - 4 * static_cast<int>(i))});
    s.push_back({16800, mouseEvent(0, 1, 400, 560)});
    s.push_back({18000, moveEvent(false, 5, 795)});  // the lower-left corner: down to the ground
    s.push_back({19000, moveEvent(false, 400, 400)});
    return s;
}

// A display's frame times in whole milliseconds, as the game's clock measures them.
struct Pattern {
    const char* name;
    std::function<std::uint32_t(long frame, std::mt19937& dice)> next;
};

const Pattern patterns[] = {
    {"60 Hz", [](long i, std::mt19937&) { return i % 3 == 0 ? 16u : 17u; }},
    {"144 Hz", [](long, std::mt19937&) { return 7u; }},
    {"unsynced 5-12 ms", [](long, std::mt19937& dice) { return 5u + dice() % 8u; }},
    {"30 Hz", [](long i, std::mt19937&) { return i % 3 == 2 ? 34u : 33u; }},
};

void startSettings(const GameSettings& settings)
{
    testplay::freshPlay();
    Game::instance().start(settings);
}

GameSettings settingsOf(bool steady)
{
    GameSettings settings;
    settings.seed = gameSeed;
    settings.steady = steady;
    return settings;
}

// Clicks through the title and the instructions, then plays the script for playMs of game
// time in the pattern's frames. A frame that would run past an event's time ends there,
// as the event would arrive after it. Returns the world's digest at the end.
std::uint64_t playPattern(const Pattern& pattern, const GameSettings& settings, Recorder* recorder = nullptr)
{
    startSettings(settings);
    Session session;
    session.recorder = recorder;
    for (int state : {0, 1, 0, 1})
        session.handle(mouseEvent(0, state, 400, 400));
    const std::vector<Timed> events = script();
    std::mt19937 dice(77);
    std::size_t next = 0;
    std::uint32_t t = 0;
    for (long frame = 0; t < playMs; ++frame) {
        for (; next < events.size() && events[next].at <= t; ++next) {
            const std::vector<ReplayEvent> now = events[next].grab ? grabEvents() : std::vector{events[next].event};
            for (const ReplayEvent& e : now)
                session.handle(e);
        }
        const std::uint32_t until = next < events.size() ? events[next].at : playMs;
        const std::uint32_t ms = std::min(pattern.next(frame, dice), until - t);
        Game::instance().step(ms * 0.001);
        session.frameDone(ms);
        t += ms;
    }
    return WorldDigest::compute();
}

std::string hex(std::uint64_t digest)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

class SteadyStepsTest : public testing::Test {
protected:
    void TearDown() override { freshGame(); }
};

TEST_F(SteadyStepsTest, EveryFrameRateGivesTheSameSteadyGameAndItsOwnPlainOne)
{
    std::set<std::uint64_t> steadyDigests;
    std::set<std::uint64_t> plainDigests;
    for (const Pattern& p : patterns) {
        const std::uint64_t steady = playPattern(p, settingsOf(true));
        const int masses = towerMasses.count();
        const float height = towerMasses.height;
        const std::uint64_t plain = playPattern(p, settingsOf(false));
        std::printf("%-18s steady %s (%d masses, %.2f m)   plain %s (%d masses, %.2f m)\n", p.name,
                    hex(steady).c_str(), masses, static_cast<double>(height), hex(plain).c_str(), towerMasses.count(),
                    static_cast<double>(towerMasses.height));
        EXPECT_GT(masses, 4) << p.name << ": the script should build a node";
        steadyDigests.insert(steady);
        plainDigests.insert(plain);
    }
    EXPECT_EQ(steadyDigests.size(), 1u) << "a steady game differs between frame rates";
    EXPECT_EQ(plainDigests.size(), std::size(patterns)) << "frame rates should give different plain games";
    EXPECT_EQ(plainDigests.count(*steadyDigests.begin()), 0u);
}

TEST_F(SteadyStepsTest, AFrameStepsWhatItOwesAndCarriesTheRest)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> frames;  // milliseconds
        std::vector<int> steps;             // whole steps each frame takes
    };
    const Case cases[] = {
        {"60 Hz", {16, 17, 17, 16, 17, 17}, {1, 2, 3, 1, 2, 3}},
        {"144 Hz", {7, 7, 7, 7, 7, 7, 7}, {0, 1, 1, 1, 1, 1, 0}},
        {"30 Hz", {33, 33, 34}, {3, 4, 5}},
        {"a millisecond at a time", {8, 1, 8, 1}, {0, 1, 1, 0}},
        {"frames of 0 ms", {0, 0, 9, 0}, {0, 0, 1, 0}},
        // The world stands still beyond a quarter of a second: 30 steps, nothing owed.
        {"a stall", {3000, 8}, {30, 0}},
    };
    for (const Case& c : cases) {
        startSettings(settingsOf(true));
        gameState = Playing;
        Game& game = Game::instance();
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            game.step(c.frames[i] * 0.001);
            EXPECT_EQ(game.stepsTaken, c.steps[i]) << c.what << ", frame " << i;
            EXPECT_FLOAT_EQ(game.advanced, c.steps[i] * Game::steadyStep) << c.what << ", frame " << i;
        }
    }
}

TEST_F(SteadyStepsTest, OnTheTitleAndTheInstructionsNothingIsOwed)
{
    startSettings(settingsOf(true));
    Game& game = Game::instance();
    for (int screen : {Title, Instructions}) {
        gameState = screen;
        game.step(5.0);
        game.step(0.016);
        EXPECT_EQ(game.owed, 0) << screen;
        EXPECT_EQ(game.stepsTaken, 0) << screen;
    }
    gameState = Playing;
    game.step(0.016);
    EXPECT_EQ(game.stepsTaken, 1);
}

TEST_F(SteadyStepsTest, ASteadyRecordingSaysSoAndReplaysExactly)
{
    const std::string dir = tempDir();
    const std::string path = dir + "/steady.qrec";
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, settingsOf(true))) << recorder.error();
    const std::uint64_t recorded = playPattern(patterns[2], settingsOf(true), &recorder);
    recorder.close();

    const std::string bytes = readFile(path);
    {
        std::istringstream in(bytes);
        ReplayReader reader(in);
        ASSERT_TRUE(reader.readHeader()) << reader.error();
        EXPECT_TRUE(reader.settings.steady);
        EXPECT_EQ(reader.settings.seed, gameSeed);
    }
    const HeadlessRun run = replayHeadless(path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("digest " + hex(recorded) + "\n"), std::string::npos) << run.out;

    // The same file with the setting cleared (the list's one pair: key, then value) is
    // another game: it parts ways at its first digest.
    std::string plain = bytes;
    ASSERT_EQ(plain.substr(settingsAt(), 3), std::string("\x01\x00\x01", 3));
    plain[settingsAt() + 2] = 0;
    writeFile(dir + "/plain.qrec", plain);
    const HeadlessRun diverged = replayHeadless(dir + "/plain.qrec");
    EXPECT_EQ(diverged.status, 1) << diverged.err;
    EXPECT_NE(diverged.err.find("replay diverged at frame"), std::string::npos) << diverged.err;
}

// A settled tower's height at 60 Hz, each way: printed for the record, and the towers
// stand both ways.
TEST_F(SteadyStepsTest, TowersSettleAt60HzEitherWay)
{
    struct Case {
        const char* name;
        standing::Shape shape;
    };
    const Case cases[] = {{"10-node", standing::smallTower}, {"100-node", standing::mediumTower}};
    for (const Case& c : cases) {
        for (bool steady : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (steady ? ", steady" : ""));
            seedRandom(20240607);
            standing::build(c.shape);
            Game& game = Game::instance();
            game.started = true;
            game.steady = steady;
            game.owed = 0;
            for (long i = 0; i < 30 * 60; ++i)
                game.step((i % 3 == 0 ? 16 : 17) * 0.001);
            std::printf("%s tower after 30 s at 60 Hz, %s: %.3f m (built %.3f m)\n", c.name,
                        steady ? "steady" : "plain", static_cast<double>(towerMasses.height),
                        static_cast<double>(standing::builtHeight(c.shape)));
            EXPECT_TRUE(standing::stands(c.shape)) << towerMasses.height;
            game.steady = false;
            testworld::clear();
        }
    }
}

}  // namespace
