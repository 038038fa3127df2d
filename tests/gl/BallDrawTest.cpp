// Free balls and the selector on a real OpenGL context: squash and stretch at constant
// area, tint and opacity, and the selector's size and spin.
#include <gtest/gtest.h>

#include <string>

#include "DrawFixture.h"
#include "WorldFixture.h"
#include "app/Game.h"
#include "physics/DudeSwarm.h"
#include "physics/MassDude.h"

namespace {

using namespace drawtest;

// The world origin in the middle of the window, 80 pixels a meter; one ball there.
class BallDrawTest : public GameView {
protected:
    void SetUp() override
    {
        GameView::SetUp();
        testworld::clear();
        look(0.0, 0.0, 5.0);
        ball = new MassDude();
        ball->setSprite(sprite(solid(4, 4, white)));
        ball->radius = 0.3f;
        ball->stretch = 1.0f;
        swarm.dudes.push_back(ball);
    }
    void TearDown() override
    {
        testworld::clear();
        GameView::TearDown();
    }

    MassDude* ball = nullptr;
};

struct SizeCase {
    const char* name;
    float radius, scale, stretch;
    double width, height;  // meters
};

class BallSizeTest : public BallDrawTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(BallSizeTest, BallKeepsItsAreaWhileStretched)
{
    const SizeCase& c = GetParam();
    ball->radius = c.radius;
    ball->scale = c.scale;
    ball->stretch = c.stretch;
    swarm.draw();

    const Frame frame;
    EXPECT_NEAR(frame.row(400).length(), c.width * 80, 1.0);
    EXPECT_NEAR(frame.column(400).length(), c.height * 80, 1.0);
    EXPECT_NEAR(frame.row(400).centre(), 400, 1.0);
    EXPECT_NEAR(frame.column(400).centre(), 400, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BallSizeTest,
                         testing::Values(SizeCase{"Taller", 0.3f, 1.0f, 1.25f, 0.48, 0.75},
                                         SizeCase{"Wider", 0.5f, 1.0f, 0.8f, 1.25, 0.8},
                                         SizeCase{"Scaled", 0.3f, 2.0f, 1.0f, 1.2, 1.2}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

struct TintCase {
    const char* name;
    float tint, opacity;
    int r, g, b;  // over the sky
};

class BallTintTest : public BallDrawTest, public testing::WithParamInterface<TintCase> {};

TEST_P(BallTintTest, BallIsTintedAndFaded)
{
    const TintCase& c = GetParam();
    ball->tint = c.tint;
    ball->opacity = c.opacity;
    swarm.draw();

    EXPECT_TRUE(testgl::near(pixelAt(Frame(), 0.0, 0.0), c.r, c.g, c.b));
}

INSTANTIATE_TEST_SUITE_P(Cases, BallTintTest,
                         testing::Values(TintCase{"Plain", 1.0f, 1.0f, 255, 255, 255},
                                         TintCase{"Grey", 0.5f, 1.0f, 128, 128, 128},
                                         TintCase{"HalfSeen", 1.0f, 0.5f, 128, 187, 209}),
                         [](const testing::TestParamInfo<TintCase>& info) { return std::string(info.param.name); });

// --- The selector ------------------------------------------------------------------------

struct SpinCase {
    const char* name;
    bool selected;
    float startAngle;  // degrees
    double dt;         // the game's frame time, seconds
};

// The ball itself is hidden, so only the selector can colour the frame. Its picture is
// opaque in the upper half only, which shows where its top edge turned to.
class SelectorTest : public BallDrawTest, public testing::WithParamInterface<SpinCase> {};

TEST_P(SelectorTest, SelectorTurnsOnlyWhileABallIsSelected)
{
    const SpinCase& c = GetParam();
    ball->hidden = true;
    swarm.selectorSprite = sprite(halves(4, 4, white, transparent));
    swarm.selected = c.selected ? ball : nullptr;
    swarm.selectorAngle = c.startAngle;
    Game::instance().dt = c.dt;

    swarm.draw();

    const Frame frame;
    if (!c.selected) {
        EXPECT_EQ(swarm.selectorAngle, c.startAngle);
        EXPECT_EQ(frame.skyPixels(), side * side);
        return;
    }
    // Clockwise at 540 degrees a second of frame time, never wrapped.
    EXPECT_FLOAT_EQ(swarm.selectorAngle, static_cast<float>(c.startAngle - 540.0 * c.dt));
    // Every case ends a quarter turn clockwise from upright: the top edge faces right.
    // 5 x radius = 1.5 meters = 120 pixels across.
    EXPECT_FALSE(skyAt(frame, 0.375, 0.0));
    EXPECT_TRUE(skyAt(frame, -0.375, 0.0));
    EXPECT_NEAR(frame.column(430).length(), 120, 1.0);
    EXPECT_NEAR(frame.row(400).last, 459, 1.0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectorTest,
                         testing::Values(SpinCase{"NothingSelected", false, 0.0f, 1.0 / 6.0},
                                         SpinCase{"QuarterTurn", true, 0.0f, 1.0 / 6.0},
                                         SpinCase{"KeptFromBefore", true, 90.0f, 1.0 / 3.0},
                                         SpinCase{"NeverWrapped", true, -360.0f, 1.0 / 6.0}),
                         [](const testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

}  // namespace
