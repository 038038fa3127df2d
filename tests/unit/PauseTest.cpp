// The pause (p or Escape in play): the world stands still whatever the player does, play
// goes on afterwards as if the pause had not been, a ball held into the pause stays in
// hand or is let go without building, and a recorded pause replays exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReplayHelpers.h"
#include "app/TowerBuilder.h"

namespace {

using namespace testreplay;

const std::uint32_t gameSeed = 31;
const unsigned char escapeKey = 27;

// Through the title and the instructions into play, then `frames` frames of 60 Hz.
void startPlay(Session& session, bool steady, int frames)
{
    testplay::freshPlay();
    GameSettings settings;
    settings.seed = gameSeed;
    settings.steady = steady;
    Game::instance().start(settings);
    for (int state : {0, 1, 0, 1})
        session.handle(mouseEvent(0, state, 400, 400));
    for (int i = 0; i < frames; ++i)
        Game::instance().step((i % 3 == 0 ? 16 : 17) * 0.001);
}

void frames(int count)
{
    for (int i = 0; i < count; ++i)
        Game::instance().step((i % 3 == 0 ? 16 : 17) * 0.001);
}

class PauseTest : public testing::Test {
protected:
    void TearDown() override { freshGame(); }
};

// Whatever the player does while paused leaves the world as it was: after the pause the
// game is the one that had no pause at all, stepped or steady.
TEST_F(PauseTest, NothingDoneWhilePausedLeavesATrace)
{
    struct Case {
        const char* what;
        std::vector<ReplayEvent> events;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"zoom keys", {keyEvent('w', 400, 400), keyEvent('w', 400, 400), keyEvent('s', 400, 400)}},
        {"the pointer at an edge and back", {moveEvent(false, 795, 5), moveEvent(false, 400, 400)}},
        {"a drag across the view", {mouseEvent(0, 0, 400, 400), moveEvent(true, 100, 700), moveEvent(true, 400, 400),
                                    mouseEvent(0, 1, 400, 400)}},
        {"a right click", {mouseEvent(2, 0, 400, 400), mouseEvent(2, 1, 400, 400)}},
    };
    for (bool steady : {false, true}) {
        Session session;
        startPlay(session, steady, 600);
        frames(1);
        frames(119);
        const std::uint64_t unpaused = WorldDigest::compute();

        for (const Case& c : cases) {
            for (unsigned char pause : {static_cast<unsigned char>('p'), escapeKey}) {
                SCOPED_TRACE(std::string(c.what) + (steady ? ", steady" : "") + (pause == 'p' ? ", p" : ", Escape"));
                startPlay(session, steady, 600);
                session.handle(keyEvent(pause, 400, 400));
                ASSERT_TRUE(gamePaused);
                const std::uint64_t paused = WorldDigest::compute();
                for (const ReplayEvent& e : c.events) {
                    session.handle(e);
                    frames(30);
                }
                frames(60);
                EXPECT_EQ(WorldDigest::compute(), paused) << "the world moved while paused";
                EXPECT_EQ(Game::instance().advanced, 0.0f);
                session.handle(keyEvent(pause, 400, 400));
                ASSERT_FALSE(gamePaused);
                // The first frame after the pause advances by its own time, no more.
                frames(1);
                EXPECT_FLOAT_EQ(Game::instance().advanced, steady ? Game::steadyStep : 0.016f);
                frames(119);
                EXPECT_EQ(WorldDigest::compute(), unpaused);
            }
        }
    }
}

TEST_F(PauseTest, ThePauseKeysDoNothingOnTheTitleOrTheInstructions)
{
    testplay::freshPlay();
    Game::instance().start(GameSettings{gameSeed});
    Session session;
    for (int screen : {Title, Instructions}) {
        gameState = screen;
        session.handle(keyEvent('p', 400, 400));
        session.handle(keyEvent(escapeKey, 400, 400));
        session.handle(keyEvent('p', 400, 400));
        EXPECT_FALSE(gamePaused) << screen;
    }
    // The digest of a running game is the one it always had; a paused one differs.
    gameState = Playing;
    const std::uint64_t running = WorldDigest::compute();
    gamePaused = true;
    EXPECT_NE(WorldDigest::compute(), running);
    gamePaused = false;
    EXPECT_EQ(WorldDigest::compute(), running);
}

TEST_F(PauseTest, ABallHeldIntoThePauseStaysInHandOrDropsWithoutBuilding)
{
    for (bool keepHolding : {true, false}) {
        SCOPED_TRACE(keepHolding ? "held through the pause" : "let go in the pause");
        Session session;
        startPlay(session, false, 60 * 16);
        for (const ReplayEvent& e : grabEvents())
            session.handle(e);
        TowerBuilder& builder = TowerBuilder::instance();
        MassDude* ball = builder.heldDude;
        ASSERT_NE(ball, nullptr) << "no ball near the tower's top after 16 s";
        const int masses = towerMasses.count();
        const int springs = towerSprings.count();
        session.handle(keyEvent('p', 400, 400));
        const float x = ball->x;
        const float y = ball->y;
        session.handle(moveEvent(true, 400, 560));
        frames(30);
        EXPECT_EQ(ball->x, x);
        EXPECT_EQ(ball->y, y);
        if (!keepHolding) {
            session.handle(mouseEvent(0, 1, 400, 560));
            EXPECT_EQ(builder.heldDude, nullptr);
            EXPECT_EQ(towerMasses.count(), masses);
            EXPECT_EQ(towerSprings.count(), springs - 2) << "the previews should be gone";
            EXPECT_EQ(ball->state, Falling);
            EXPECT_TRUE(ball->active);
            frames(30);
            EXPECT_EQ(ball->y, y) << "a dropped ball waits for play";
        }
        session.handle(keyEvent('p', 400, 400));
        if (keepHolding) {
            // The drag goes on: the ball follows the pointer and is built on release.
            session.handle(moveEvent(true, 400, 560));
            EXPECT_NE(ball->y, y);
            session.handle(mouseEvent(0, 1, 400, 560));
            EXPECT_EQ(towerMasses.count(), masses + 1);
        } else {
            frames(30);
            EXPECT_LT(ball->y, y) << "the dropped ball falls once play goes on";
        }
    }
}

TEST_F(PauseTest, ARecordedPauseReplaysToEveryDigest)
{
    for (bool steady : {false, true}) {
        SCOPED_TRACE(steady ? "steady" : "stepped");
        std::vector<Step> steps = shortGame(10.0);
        ASSERT_GT(steps.size(), 430u);
        // Paused from frame 200 to 260 with zoom keys and a drag in it, and again at 400.
        steps[200].events.push_back(keyEvent('p', 400, 400));
        steps[210].events.push_back(keyEvent('w', 400, 400));
        steps[220].events.push_back(mouseEvent(0, 0, 400, 400));
        steps[230].events.push_back(moveEvent(true, 790, 790));
        steps[240].events.push_back(mouseEvent(0, 1, 790, 790));
        steps[260].events.push_back(keyEvent(escapeKey, 400, 400));
        steps[400].events.push_back(keyEvent('p', 400, 400));
        steps[430].events.push_back(keyEvent('p', 400, 400));
        const std::string path = tempDir() + "/paused.qrec";
        GameSettings settings;
        settings.seed = gameSeed;
        settings.steady = steady;
        testplay::freshPlay();
        Game::instance().start(settings);
        Recorder recorder;
        ASSERT_TRUE(recorder.open(path, settings)) << recorder.error();
        const std::uint64_t recorded = play(steps, &recorder);
        recorder.close();

        const HeadlessRun run = replayHeadless(path);
        ASSERT_EQ(run.status, 0) << run.err;
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(recorded));
        EXPECT_NE(run.out.find("digest " + std::string(digest) + "\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.frames, static_cast<long>(steps.size()));
    }
}

}  // namespace
