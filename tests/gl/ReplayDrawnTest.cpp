// A game played in the test window with every frame drawn as the game draws it records to
// a file that replays headless, with no drawing at all, to every digest: whatever drawing
// does to the world (the springs' geometry refreshed), a headless replay does alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "RecordingPlayer.h"
#include "ReplayHelpers.h"
#include "app/Camera.h"
#include "window/WindowReplay.h"
#include "audio/SoundBank.h"

namespace {

using namespace testreplay;

const unsigned gameSeed = 4242;
const double seconds = 20.0;  // of game time; every frame is drawn

// Each frame is the game's own frame: the update and the whole drawing, then the swap.
class DrawingPlayer : public scripted::RecordingPlayer {
public:
    explicit DrawingPlayer(Recorder& r) : RecordingPlayer(99, r) {}
    void advance(double frameTime) override { Game::instance().frame(frameTime); }
};

TEST(ReplayDrawnTest, AGameDrawnInTheWindowReplaysHeadlessToEveryDigest)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    freshGame();
    Game::instance().init(GameSettings{gameSeed});
    Camera::instance().reshape(800, 800);
    const std::string path = tempDir() + "/drawn.qrec";
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, GameSettings{gameSeed})) << recorder.error();
    DrawingPlayer player(recorder);
    player.startPlaying();
    player.play(10.0);
    while (player.tally.gameTime < seconds)
        player.move();
    player.finish();
    const std::uint64_t drawn = WorldDigest::compute();
    recorder.close();
    SoundBank::instance().shutdown();
    EXPECT_GE(player.tally.pickUps, 1);

    const HeadlessRun run = replayHeadless(path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.frames, player.tally.frames);
    EXPECT_EQ(WorldDigest::compute(), drawn);
    std::printf("drawn game: %s", run.out.c_str());
    freshGame();
}

// A steady game drawn in the window: its recording says so, replays headless to every
// digest and, through the window's own frames, to the same world.
TEST(ReplayDrawnTest, ASteadyGameReplaysHeadlessAndInTheWindow)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    freshGame();
    GameSettings settings;
    settings.seed = gameSeed;
    settings.steady = true;
    Game::instance().init(settings);
    Camera::instance().reshape(800, 800);
    const std::string path = tempDir() + "/steady.qrec";
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, settings)) << recorder.error();
    DrawingPlayer player(recorder);
    player.startPlaying();
    player.play(10.0);
    player.keyPress('p', 400, 400);
    player.play(1.0);
    player.keyPress('p', 400, 400);
    while (player.tally.gameTime < seconds)
        player.move();
    player.finish();
    const std::uint64_t drawn = WorldDigest::compute();
    recorder.close();
    SoundBank::instance().shutdown();

    const HeadlessRun run = replayHeadless(path);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WorldDigest::compute(), drawn);

    // The window's replay: every recorded frame run and drawn as the window runs it.
    freshGame();
    ReplayPlayer replay;
    ASSERT_TRUE(replay.open(path)) << replay.error();
    EXPECT_TRUE(replay.settings().steady);
    Game::instance().start(replay.settings());
    WindowReplay::attach(replay);
    std::uint32_t now = 0;
    while (!replay.finished) {
        replay.display(now);
        now += 1000;
    }
    EXPECT_EQ(replay.status(), 0);
    EXPECT_EQ(WorldDigest::compute(), drawn);
    freshGame();
}

}  // namespace
