// Seeking in a recorded game: a copy of the world restores everything, and the world after
// any jump is, to the last bit, the world of playing the recording straight through.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ReplayHelpers.h"
#include "app/TowerBuilder.h"
#include "replay/ReplaySeeker.h"
#include "replay/WorldSnapshot.h"

namespace {

using namespace testreplay;

// The world's whole state as a copy of it sees it.
std::uint64_t worldPrint()
{
    WorldSnapshot copy;
    copy.take();
    return copy.fingerprint();
}

// A game that builds: a ball carried and let go above the tower every five seconds (held
// across frames 300k + 150 to 300k + 170), pointer sweeps between, a zoom key, a stall of
// 1.5 s, and (unless told not to: format 1 has no pause) play paused with p from frame 700
// to frame 760.
std::vector<Step> buildingGame(double seconds, bool pauses = true)
{
    std::vector<Step> steps = shortGame(seconds);
    for (std::size_t i = 171; i < steps.size(); ++i) {
        const int at = static_cast<int>(i % 300);
        if (at >= 150 && at <= 170)
            steps[i].events.clear();
        steps[i].grab = at == 150;
        if (at > 150 && at < 170)
            steps[i].events.push_back(moveEvent(true, 400, 560 - (at - 150)));
        if (at == 170)
            steps[i].events.push_back(mouseEvent(0, 1, 400, 540));
        if (pauses && (i == 700 || i == 760))
            steps[i].events.push_back(keyEvent('p', 400, 400));
    }
    return steps;
}

// Records the steps into path in the format version given, the game started with settings.
void recordAs(const std::string& path, const std::vector<Step>& steps, GameSettings settings, int version)
{
    startGame(settings.seed);
    Game::instance().start(settings);
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, settings)) << recorder.error();
    play(steps, &recorder);
    recorder.close();
    if (version != ReplayFormat::version)
        writeFile(path, asFormat(readFile(path), version));
}

// A replay started as the window starts one, with nothing drawn.
struct Replay {
    ReplayPlayer player;
    ReplaySeeker seeker{player};

    explicit Replay(const std::string& path)
    {
        freshGame();
        EXPECT_TRUE(player.open(path)) << player.error();
        Camera::instance().windowWidth = Camera::windowSize;
        Camera::instance().windowHeight = Camera::windowSize;
        Game::instance().start(player.settings());
        seeker.begin();
    }
};

// The recording played straight through: the world's whole state and the game time
// after every frame (index 0: the start).
struct StraightThrough {
    std::vector<std::uint64_t> prints;
    std::vector<std::uint64_t> gameMs;

    explicit StraightThrough(const std::string& path)
    {
        Replay replay(path);
        prints.push_back(worldPrint());
        gameMs.push_back(0);
        while (replay.player.playQuietly()) {
            prints.push_back(worldPrint());
            gameMs.push_back(replay.player.gameMs);
        }
        EXPECT_FALSE(replay.player.hasDiverged());
    }

    // The frame a jump to ms lands after: the last whose end is at or before ms.
    std::size_t frameAt(std::uint64_t ms) const
    {
        std::size_t n = 0;
        while (n + 1 < gameMs.size() && gameMs[n + 1] <= ms)
            ++n;
        return n;
    }
};

class ReplaySeekTest : public testing::Test {
protected:
    void SetUp() override { dir = tempDir(); }
    void TearDown() override { freshGame(); }
    std::string dir;
};

TEST_F(ReplaySeekTest, ACopyOfTheWorldRestoresEverything)
{
    // Copied while a ball is carried with its previews (pointers into both lists), then
    // the world thrown away for another game, restored and played on for 60 s.
    const std::vector<Step> steps = buildingGame(70.0);
    const std::size_t copyAt = 460;
    startGame(23);
    play(std::vector<Step>(steps.begin(), steps.begin() + copyAt), nullptr);
    ASSERT_NE(TowerBuilder::instance().heldDude, nullptr) << "the copy should hold a ball";
    ASSERT_NE(TowerBuilder::instance().previewSpring1, nullptr);
    WorldSnapshot copy;
    copy.take();
    EXPECT_EQ(worldPrint(), copy.fingerprint());

    std::vector<std::uint64_t> straight;
    for (std::size_t i = copyAt; i < steps.size(); ++i)
        straight.push_back(play({steps[i]}, nullptr));
    const std::uint64_t straightEnd = worldPrint();
    EXPECT_GT(towerMasses.count(), 10) << "the game should build";

    startGame(99);
    play(shortGame(3.0), nullptr);
    copy.restore();
    EXPECT_EQ(worldPrint(), copy.fingerprint());
    for (std::size_t i = copyAt; i < steps.size(); ++i)
        ASSERT_EQ(play({steps[i]}, nullptr), straight[i - copyAt]) << "frame " << i;
    EXPECT_EQ(worldPrint(), straightEnd);

    // Restoring twice from one copy gives the same world.
    copy.restore();
    EXPECT_EQ(worldPrint(), copy.fingerprint());
}

TEST_F(ReplaySeekTest, AReadingOfTheFileGivesItsLengthWithoutPlayingIt)
{
    const std::string path = dir + "/game.qrec";
    recordAs(path, buildingGame(12.0), GameSettings{5}, ReplayFormat::version);
    const StraightThrough straight(path);
    const ReplaySeeker::Length length = ReplaySeeker::measure(path);
    EXPECT_TRUE(length.readable);
    EXPECT_EQ(length.frames, static_cast<long>(straight.gameMs.size() - 1));
    EXPECT_EQ(length.ms, straight.gameMs.back());
    EXPECT_FALSE(ReplaySeeker::measure(dir + "/missing.qrec").readable);
}

TEST_F(ReplaySeekTest, EveryJumpLandsOnTheWorldOfPlayingStraightThrough)
{
    struct Case {
        const char* name;
        bool steady;
        int version;
    };
    const Case cases[] = {
        {"format 3", false, 3},
        {"format 3, steady", true, 3},
        {"format 2", false, 2},
        {"format 2, steady", true, 2},
        {"format 1", false, 1},
    };
    for (const Case& c : cases) {
        const std::vector<Step> steps = buildingGame(40.0, c.version >= ReplayFormat::pauseSince);
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/game.qrec";
        GameSettings settings;
        settings.seed = 77;
        settings.steady = c.steady;
        recordAs(path, steps, settings, c.version);
        const StraightThrough straight(path);
        const std::uint64_t end = straight.gameMs.back();
        const std::uint64_t inPause = straight.gameMs[730];

        Replay replay(path);
        std::uint64_t now = 0;
        // Each jump: where to, from the moment shown.
        const std::vector<std::pair<const char*, std::uint64_t>> jumps = {
            {"ahead beyond what played, to 10 s", 10000},
            {"10 s back", 0},
            {"to 12.345 s, ahead from a copy", 12345},
            {"into the pause", inPause},
            {"to the end", end},
            {"back to the start", 0},
            {"to the end again, from the copies", end},
            {"back 10 s from the end", end - 10000},
            {"forward 10 s", end - 1},
            {"a moment between copies", 7777},
        };
        for (const auto& jump : jumps) {
            SCOPED_TRACE(jump.first);
            replay.seeker.seekNow(jump.second);
            const std::size_t n = straight.frameAt(jump.second);
            ASSERT_EQ(replay.player.frames, static_cast<long>(n));
            EXPECT_EQ(worldPrint(), straight.prints[n]);
            // And the frames after it match too.
            for (int i = 0; i < 90 && replay.player.playQuietly(); ++i)
                ASSERT_EQ(worldPrint(), straight.prints[n + 1 + static_cast<std::size_t>(i)]) << "frame " << n + 1 + i;
            now = replay.player.gameMs;
        }
        EXPECT_GT(now, 0u);
        EXPECT_FALSE(replay.player.hasDiverged());
        EXPECT_GE(replay.seeker.copies(), end / ReplaySeeker::firstIntervalMs);
    }
}

TEST_F(ReplaySeekTest, TheLookAheadKeepsCopiesAndLeavesTheWorldShown)
{
    const std::string path = dir + "/game.qrec";
    recordAs(path, buildingGame(30.0), GameSettings{8}, ReplayFormat::version);
    const StraightThrough straight(path);
    Replay replay(path);
    replay.seeker.seekNow(4000);
    const long shownFrame = replay.player.frames;
    const std::uint64_t shown = worldPrint();
    // Slices of a millisecond on the player's own clock, which moves a millisecond a read.
    double clock = 0.0;
    replay.player.wallClockMs = [&clock] { return clock += 1.0; };
    int slices = 0;
    while (replay.seeker.lookAhead(50.0))
        ++slices;
    EXPECT_GT(slices, 2) << "the look ahead should take several slices";
    EXPECT_EQ(replay.player.frames, shownFrame);
    EXPECT_EQ(worldPrint(), shown);
    EXPECT_EQ(replay.seeker.reachedMs() + ReplaySeeker::firstIntervalMs > straight.gameMs.back(), true);

    // A jump to the end now needs at most one interval of frames played.
    replay.player.wallClockMs = ReplayPlayer::steadyClockMs;
    long before = 0;
    replay.player.framePlayed = [&before] { ++before; };
    replay.seeker.seekNow(straight.gameMs.back());
    EXPECT_LE(before, 5 * 60 + 2);
    EXPECT_EQ(worldPrint(), straight.prints.back());
}

TEST_F(ReplaySeekTest, CopiesOverTheBudgetAreThinnedAndJumpsStayExact)
{
    const std::string path = dir + "/game.qrec";
    recordAs(path, buildingGame(60.0), GameSettings{4}, ReplayFormat::version);
    const StraightThrough straight(path);
    Replay replay(path);
    replay.seeker.budget = 200 * 1024;
    replay.seeker.seekNow(straight.gameMs.back());
    EXPECT_LE(replay.seeker.memory(), replay.seeker.budget);
    EXPECT_GT(replay.seeker.intervalMs(), ReplaySeeker::firstIntervalMs);
    EXPECT_GE(replay.seeker.copies(), 2u);
    for (std::uint64_t ms : {0ull, 31000ull, 59000ull, 1000ull}) {
        replay.seeker.seekNow(ms);
        EXPECT_EQ(worldPrint(), straight.prints[straight.frameAt(ms)]) << ms;
    }
}

TEST_F(ReplaySeekTest, AReplayThatDivergesStopsWhereItParted)
{
    // Another seed than the game's: the balls fall elsewhere and the first digest parts
    // (after the stall of frame 40, at 2.166 s). Jumps go no further than that frame, and back before it the world is the
    // one replayed from the start.
    const std::string path = dir + "/game.qrec";
    recordAs(path, buildingGame(8.0), GameSettings{3}, ReplayFormat::version);
    std::string bytes = readFile(path);
    bytes[settingsAt() - 4] ^= 1;
    writeFile(path, bytes);
    Replay replay(path);
    replay.seeker.seekNow(6000);
    EXPECT_TRUE(replay.player.hasDiverged());
    const long parted = replay.player.frames;
    EXPECT_EQ(replay.player.gameMs, 2166u);
    EXPECT_FALSE(replay.player.playQuietly());
    replay.seeker.seekNow(500);
    EXPECT_FALSE(replay.player.hasDiverged());
    EXPECT_EQ(replay.player.status(), ReplayPlayer::diverged) << "a jump back does not undo the verdict";
    replay.seeker.seekNow(8000);
    EXPECT_EQ(replay.player.frames, parted);
}

}  // namespace
