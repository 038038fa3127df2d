// The one start of a game, and what the world tells the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ReplayHelpers.h"
#include "app/Camera.h"
#include "app/GameEvents.h"
#include "app/TowerBuilder.h"

namespace {

using namespace testreplay;

class GameStartTest : public testing::Test {
protected:
    void TearDown() override { freshGame(); }

    // The short game's steps before its ball is picked up.
    static std::vector<Step> before(const std::vector<Step>& steps, std::size_t n)
    {
        EXPECT_LE(n, steps.size());
        n = std::min(n, steps.size());
        return std::vector<Step>(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(n));
    }
};

// Starting again in the middle of a game (a ball held, its previews among the springs, the
// camera zoomed) gives the very game a fresh process gives: the start empties everything
// the last game left behind.
TEST_F(GameStartTest, StartingAgainMidGameReplaysTheSameGame)
{
    const std::vector<Step> steps = shortGame(6.0);
    startGame(42);
    const std::uint64_t fresh = play(steps, nullptr);

    startGame(42);
    play(before(steps, 160), nullptr);
    ASSERT_NE(TowerBuilder::instance().heldDude, nullptr);
    ASSERT_NE(Camera::instance().offsetZ, -5.0);

    Game::instance().start(GameSettings{42});
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(towerMasses.count(), 4);
    EXPECT_EQ(towerSprings.count(), 6);
    EXPECT_TRUE(swarm.dudes.empty());
    EXPECT_EQ(TowerBuilder::instance().heldDude, nullptr);
    EXPECT_EQ(Camera::instance().offsetZ, -5.0);
    EXPECT_EQ(play(steps, nullptr), fresh);

    // Another seed is another game.
    Game::instance().start(GameSettings{43});
    EXPECT_NE(play(steps, nullptr), fresh);
}

// Whatever a game left behind (a steady game without the re-aim, paused, a ball in hand,
// the pointer away, the clock's frames), a reset world is the world of a new process, and
// the game started on it plays, digest for digest, as the first one did.
TEST_F(GameStartTest, AResetWorldIsAFreshWorld)
{
    const std::vector<Step> steps = shortGame(6.0);
    Game& game = Game::instance();
    game.reset();
    const std::uint64_t emptyWorld = WorldDigest::compute();
    startGame(42);
    std::vector<std::uint64_t> fresh;
    for (const Step& step : steps) {
        play({step}, nullptr);
        fresh.push_back(WorldDigest::compute());
    }

    GameSettings odd;
    odd.seed = 7;
    odd.steady = true;
    odd.reaimHeldBall = false;
    game.start(odd);
    play(before(steps, 160), nullptr);
    ASSERT_NE(TowerBuilder::instance().heldDude, nullptr);
    Session session;
    session.handle(keyEvent('p', 400, 400));
    session.handle(ReplayEvent{ReplayEvent::Entry, 0, 0, 0, 0});
    game.step(0.016);
    ASSERT_TRUE(gamePaused);

    game.reset();
    EXPECT_EQ(WorldDigest::compute(), emptyWorld);
    EXPECT_FALSE(game.steady);
    EXPECT_TRUE(game.reaimHeldBall);
    EXPECT_FALSE(gamePaused);
    EXPECT_EQ(game.owed, 0);
    EXPECT_TRUE(Input::instance().inWindow);
    EXPECT_FALSE(Input::instance().pointerMapped);

    startGame(42);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        play({steps[i]}, nullptr);
        ASSERT_EQ(WorldDigest::compute(), fresh[i]) << "frame " << i;
    }
}

// A pick-up asks for a squeak and a new height for a win sound and a popup at the pointer;
// the world only queues them, and a step drops what the frame did not take.
TEST_F(GameStartTest, PickUpAndNewHeightAreQueuedForTheFrame)
{
    const std::vector<Step> steps = shortGame(6.0);
    startGame(42);
    play(before(steps, 150), nullptr);
    auto& queue = GameEvents::instance().queue;
    ASSERT_TRUE(queue.empty());

    Session session;
    for (const ReplayEvent& e : grabEvents())
        session.handle(e);
    ASSERT_NE(TowerBuilder::instance().heldDude, nullptr);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].kind, GameEvents::Event::Squeak);
    EXPECT_GE(queue[0].sample, 0);
    EXPECT_LT(queue[0].sample, TowerBuilder::squeakCount);
    Game::instance().step(0.016);
    EXPECT_TRUE(queue.empty());

    for (int i = 151; i < 170; ++i) {
        session.handle(moveEvent(true, 400, 560 - (i - 150)));
        Game::instance().step(0.016);
    }
    const float heightBefore = towerMasses.height;
    session.handle(mouseEvent(0, 1, 400, 540));
    const Input& input = Input::instance();
    ASSERT_GT(input.worldY, heightBefore);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].kind, GameEvents::Event::Win);
    EXPECT_GE(queue[0].sample, TowerBuilder::firstWin);
    EXPECT_LT(queue[0].sample, TowerBuilder::firstWin + TowerBuilder::winCount);
    EXPECT_EQ(queue[0].x, input.worldX);
    EXPECT_EQ(queue[0].y, input.worldY);

    // The window takes them before its step; what it took is gone from the queue.
    const std::vector<GameEvents::Event> taken = GameEvents::instance().take();
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
