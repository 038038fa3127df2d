// The frame clock, the order of one play update, the start-up tower and how the tower
// survives slow frames and stalls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "WorldFixture.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "gfx/HeightMarker.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MathHelpers.h"

namespace {

class GameLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        testworld::clear();
        seedRandom(7);
    }
    void TearDown() override { testworld::clear(); }

    // One frame of play as the display runs it: the update, then the drawing, which
    // refreshes every visible spring's geometry.
    static void frame(float dt)
    {
        Game::instance().update(dt);
        towerSprings.measureAll();
    }

    // Plays frames of the given lengths until `seconds` of frames have passed.
    static void play(float seconds, float frameTime, float stallAt = -1.0f, float stall = 0.0f)
    {
        float t = 0.0f;
        bool stalled = false;
        while (t < seconds) {
            float dt = frameTime;
            if (stallAt >= 0.0f && !stalled && t >= stallAt) {
                dt = stall;
                stalled = true;
            }
            frame(dt);
            t += dt;
        }
    }

    static void buildStartupTower()
    {
        Game::addStartupMasses();
        Game::addStartupSprings();
    }
};

TEST_F(GameLoopTest, ClockMeasuresMillisecondsAcrossACounterWrap)
{
    struct Case {
        std::uint32_t last, now;
        double dt;
    };
    const Case cases[] = {
        {1000u, 1016u, 0.016},
        {0xFFFFFFF0u, 0x00000010u, 0.032},  // the 32-bit counter wrapped
        {0u, 0u, 0.0},
        {5u, 2005u, 2.0},
    };
    Game& game = Game::instance();
    for (const Case& c : cases) {
        game.lastTick = c.last;
        EXPECT_NEAR(game.tick(c.now), c.dt, 1e-12) << c.last << " -> " << c.now;
        EXPECT_EQ(game.lastTick, c.now);
        EXPECT_NEAR(game.getDt(), c.dt, 1e-12);
    }
}

TEST_F(GameLoopTest, StartupTowerHasItsShapeAndRestLengths)
{
    buildStartupTower();
    ASSERT_EQ(towerMasses.count(), 4);
    ASSERT_EQ(towerSprings.count(), 6);
    const float places[4][2] = {{-2, 3}, {-1, 5}, {1, 5}, {2, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(towerMasses.elements[i]->x, places[i][0]);
        EXPECT_FLOAT_EQ(towerMasses.elements[i]->y, places[i][1]);
    }
    const int ends[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};
    const float rest[6] = {std::sqrt(5.0f), 2.0f, std::sqrt(5.0f), 4.0f, std::sqrt(13.0f),
                           std::sqrt(13.0f)};
    for (int i = 0; i < 6; ++i) {
        const Spring* s = towerSprings.elements[i];
        EXPECT_EQ(s->endA, towerMasses.elements[ends[i][0]]) << i;
        EXPECT_EQ(s->endB, towerMasses.elements[ends[i][1]]) << i;
        EXPECT_FLOAT_EQ(s->restLength, rest[i]) << i;
        EXPECT_FLOAT_EQ(s->stiffness, 100.0f) << i;
        EXPECT_TRUE(s->active) << i;
    }
}

// The tower falls, its lower masses anchor on the ground, and the top two stand above
// them, whatever the frame rate and whatever stalls come in between.
TEST_F(GameLoopTest, StartupTowerSettlesTheSameAtAnyFrameRate)
{
    struct Case {
        const char* what;
        float frameTime, stallAt, stall;
    };
    const Case cases[] = {
        {"60 fps", 1.0f / 60, -1.0f, 0.0f},
        {"steady 30 fps", 1.0f / 30, -1.0f, 0.0f},
        {"steady 25 fps", 1.0f / 25, -1.0f, 0.0f},
        {"steady 20 fps", 1.0f / 20, -1.0f, 0.0f},
        {"steady 15 fps", 1.0f / 15, -1.0f, 0.0f},
        {"half-second stall first", 1.0f / 60, 0.0f, 0.5f},
        {"half-second stall mid-fall", 1.0f / 60, 0.3f, 0.5f},
        {"five-second stall mid-fall", 1.0f / 60, 0.3f, 5.0f},
        {"stall while swaying", 1.0f / 60, 1.2f, 3.0f},
    };
    for (const Case& c : cases) {
        testworld::clear();
        buildStartupTower();
        play(12.0f, c.frameTime, c.stallAt, c.stall);
        const auto& m = towerMasses.elements;
        EXPECT_TRUE(m[0]->anchored) << c.what;
        EXPECT_TRUE(m[3]->anchored) << c.what;
        EXPECT_FALSE(m[1]->anchored) << c.what;
        EXPECT_FALSE(m[2]->anchored) << c.what;
        EXPECT_NEAR(m[0]->x, -2.0f, 1e-4) << c.what;
        EXPECT_NEAR(m[3]->x, 2.0f, 1e-4) << c.what;
        EXPECT_NEAR(m[1]->x, -1.0f, 0.02) << c.what;
        EXPECT_NEAR(m[2]->x, 1.0f, 0.02) << c.what;
        EXPECT_NEAR(m[1]->y, 2.19f, 0.02) << c.what;
        EXPECT_NEAR(m[2]->y, 2.19f, 0.02) << c.what;
        EXPECT_NEAR(towerMasses.height, 2.19f, 0.02) << c.what;
    }
}

TEST_F(GameLoopTest, LowerMassesAnchorWithinTheFirstSecond)
{
    buildStartupTower();
    play(1.0f, 1.0f / 60);
    EXPECT_TRUE(towerMasses.elements[0]->anchored);
    EXPECT_TRUE(towerMasses.elements[3]->anchored);
    EXPECT_FLOAT_EQ(towerMasses.elements[0]->y, 0.215f);
}

// A frame of 30 fps or better runs exactly one plain step of its whole length: clear,
// springs, masses, swarm. Only a longer frame is split.
TEST_F(GameLoopTest, FramesUpToAThirtiethOfASecondAreOnePlainStep)
{
    struct Case {
        float frameTime;
        bool plain;
    };
    const Case cases[] = {
        {1.0f / 60, true}, {0.016f, true}, {0.017f, true}, {0.025f, true},
        {Game::plainStepLimit, true}, {0.034f, false}, {0.05f, false}, {2.0f, false},
    };
    for (const Case& c : cases) {
        testworld::clear();
        buildStartupTower();
        towerMasses.elements[1]->velX = -1.0f;
        Game::instance().update(c.frameTime);
        const float afterGame = towerMasses.elements[1]->y;
        const float afterGameX = towerMasses.elements[1]->x;

        testworld::clear();
        buildStartupTower();
        towerMasses.elements[1]->velX = -1.0f;
        towerMasses.clearForces();
        towerSprings.updateAll(c.frameTime);
        towerMasses.update(c.frameTime);
        const bool same =
            towerMasses.elements[1]->y == afterGame && towerMasses.elements[1]->x == afterGameX;
        EXPECT_EQ(same, c.plain) << c.frameTime << " s";
    }
}

TEST_F(GameLoopTest, UpdateRunsItsStepsInOrder)
{
    buildStartupTower();
    // Mass 2 starts moving left; within the same step the springs' damping drags mass 3
    // along. It would not if the forces were cleared after the springs, or if the masses
    // moved before the springs had added their forces.
    towerMasses.elements[1]->velX = -1.0f;
    Game::instance().update(1.0f / 60);
    EXPECT_LT(towerMasses.elements[2]->velX, -0.01f);

    // New balls start above this frame's tower height: the swarm runs after the masses.
    ASSERT_EQ(swarm.dudes.size(), 100u);
    for (const MassDude* ball : swarm.dudes)
        EXPECT_GE(ball->y, towerMasses.height + 15.0f);

    // The marker turns toward this frame's target from this frame's corner: the camera's
    // update comes after the mass step, and the marker's own update after both.
    Game::instance().showStep();
    const HeightMarker& marker = HeightMarker::instance();
    const double expected =
        radToDeg(std::atan2(marker.targetY - marker.cornerY, marker.targetX - marker.cornerX)) - 90.0;
    EXPECT_NEAR(marker.angle, expected, 1e-4);
    const Camera& camera = Camera::instance();
    EXPECT_NEAR(marker.cornerX, -camera.offsetX + camera.halfExtent(), 1e-5);
    EXPECT_NEAR(marker.targetY, towerMasses.height, 1e-6);
}

}  // namespace
