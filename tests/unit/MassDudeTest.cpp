// A free ball's motion: falling and landing, seeking the tower, walking to it, choosing
// the next node, climbing along a swaying spring, and the wobble in every state.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "physics/DudeSwarm.h"
#include "physics/EntityList.h"
#include "physics/MassDude.h"
#include "physics/MathHelpers.h"

namespace {

using testworld::addMass;
using testworld::addSpring;

class MassDudeTest : public testing::Test {
protected:
    void SetUp() override
    {
        testworld::clear();
        seedRandom(5);
    }
    void TearDown() override { testworld::clear(); }

    static MassDude ballAt(float x, float y, int state)
    {
        MassDude ball;
        ball.setX(x);
        ball.setY(y);
        ball.state = state;
        return ball;
    }
};

TEST_F(MassDudeTest, NewBallStartsFallingWithItsWobbleDrawnInOrder)
{
    seedRandom(99);
    std::srand(99);
    const float phase = static_cast<float>(std::rand() % 10000) * 0.0001f * 6.28f;
    const float rate = static_cast<float>(std::rand() % 10000) * 0.0001f * 5.0f + 5.0f;
    seedRandom(99);

    const MassDude ball;
    EXPECT_EQ(ball.state, Falling);
    EXPECT_FLOAT_EQ(ball.phase, phase);
    EXPECT_FLOAT_EQ(ball.wobbleRate, rate);
    EXPECT_FLOAT_EQ(ball.mass, 0.25f);
    EXPECT_FLOAT_EQ(ball.radius, 0.215f);
    EXPECT_TRUE(ball.active);
    EXPECT_EQ(ball.target, nullptr);
    EXPECT_EQ(ball.from, nullptr);
    EXPECT_EQ(ball.scale, 1.0f);
    EXPECT_EQ(ball.opacity, 1.0f);
    EXPECT_EQ(ball.tint, 1.0f);
    // Drawn once before its first update: the middle of the wobble.
    EXPECT_GE(ball.stretch, 0.95f);
    EXPECT_LE(ball.stretch, 1.45f);
}

TEST_F(MassDudeTest, FallingStepsUnderFixedGravity)
{
    struct Case {
        float y, velY, dt;
        double expectY, expectVelY;
    };
    const Case cases[] = {
        {20.0f, 0.0f, 0.01f, 20.0 - 0.0004905, -0.0981},
        {10.0f, -2.0f, 0.1f, 10.0 - 0.2 - 0.04905, -2.981},
        {5.0f, 3.0f, 0.05f, 5.0 + 0.15 - 0.01226250, 3.0 - 0.4905},
    };
    for (const Case& c : cases) {
        MassDude ball = ballAt(1.5f, c.y, Falling);
        ball.velY = c.velY;
        ball.velX = 7.0f;
        ball.update(c.dt);
        EXPECT_NEAR(ball.y, c.expectY, 4e-6) << c.y;
        EXPECT_NEAR(ball.velY, c.expectVelY, 1e-6) << c.y;
        EXPECT_EQ(ball.x, 1.5f) << "a falling ball keeps its x";
        EXPECT_EQ(ball.state, Falling);
    }
}

TEST_F(MassDudeTest, LandingPutsTheBallOnTheGround)
{
    struct Case {
        const char* what;
        float y, velY, dt;
        bool lands;
    };
    const Case cases[] = {
        {"falls through in one step", 0.3f, -20.0f, 0.02f, true},
        {"just above the ground", 0.2151f, -1.0f, 0.01f, true},
        {"exactly on the ground without speed", 0.215f, 0.0f, 0.0f, false},
        {"high above", 5.0f, -1.0f, 0.01f, false},
    };
    for (const Case& c : cases) {
        MassDude ball = ballAt(2.0f, c.y, Falling);
        ball.velY = c.velY;
        ball.update(c.dt);
        if (c.lands) {
            EXPECT_EQ(ball.state, SeekTower) << c.what;
            EXPECT_EQ(ball.y, ball.radius) << c.what;
            EXPECT_EQ(ball.velY, 0.0f) << c.what;
        } else {
            EXPECT_EQ(ball.state, Falling) << c.what;
            EXPECT_GE(ball.y, ball.radius) << c.what;
        }
        EXPECT_EQ(ball.x, 2.0f) << c.what;
    }
}

TEST_F(MassDudeTest, HeldBallKeepsItsFallingSpeedAndFallsOnWithIt)
{
    MassDude ball = ballAt(0.0f, 10.0f, Falling);
    ball.update(0.5f);
    const float speed = ball.velY;
    ball.state = Held;
    ball.setY(12.0f);
    for (int i = 0; i < 30; ++i)
        ball.update(0.02f);
    EXPECT_EQ(ball.velY, speed);
    EXPECT_EQ(ball.y, 12.0f);
    ball.state = Falling;
    ball.update(0.01f);
    EXPECT_NEAR(ball.y, 12.0 + speed * 0.01 - 0.5 * 9.81 * 0.0001, 2e-6);
}

TEST_F(MassDudeTest, SeekTowerWalksToTheLowerOfTheTwoNearest)
{
    struct Case {
        const char* what;
        std::vector<std::array<float, 2>> masses;
        int expected;  // index of the target, -1 for none
    };
    const Case cases[] = {
        {"nearest at 3, second at 0.215", {{0.2f, 3.0f}, {3.0f, 0.215f}, {9.0f, 0.1f}}, 1},
        {"nearest is lower", {{0.5f, 0.215f}, {2.0f, 3.0f}}, 0},
        {"equal heights take the second-nearest", {{0.5f, 1.0f}, {2.0f, 1.0f}}, 1},
        {"one mass is not enough", {{0.5f, 1.0f}}, -1},
        {"the second beyond reach", {{0.5f, 1.0f}, {200000.0f, 0.215f}}, -1},
        {"no mass at all", {}, -1},
    };
    for (const Case& c : cases) {
        testworld::clear();
        std::vector<Mass*> masses;
        for (const auto& p : c.masses)
            masses.push_back(addMass(p[0], p[1]));
        MassDude ball = ballAt(0.0f, 0.215f, SeekTower);
        ball.progress = 0.7f;
        ball.update(0.01f);
        if (c.expected < 0) {
            // Nothing to walk to yet: it keeps seeking.
            EXPECT_EQ(ball.state, SeekTower) << c.what;
            EXPECT_EQ(ball.target, nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(ball.state, WalkToTower) << c.what;
        EXPECT_EQ(ball.target, masses[c.expected]) << c.what;
        EXPECT_EQ(ball.progress, 0.0f) << c.what;
        EXPECT_EQ(ball.x, 0.0f) << "seeking takes one update and does not move";
    }
}

TEST_F(MassDudeTest, WalkingStepsAtHalfAMeterASecondAndSnapsOntoTheTarget)
{
    struct Case {
        const char* what;
        float startX, dt;
        bool arrives;
        float expectX;  // when it does not arrive
    };
    // The target stands at x = 0 with radius 0.25, so the snap distance is 0.0625.
    const Case cases[] = {
        {"from the left", -2.0f, 0.02f, false, -1.99f},
        {"from the right", 2.0f, 0.02f, false, 1.99f},
        {"exactly a quarter radius away does not snap", 0.0625f, 0.02f, false, 0.0525f},
        {"just inside a quarter radius snaps", 0.0624f, 0.02f, true, 0.0f},
        {"from the left, just inside", -0.06f, 0.02f, true, 0.0f},
        {"already there", 0.0f, 0.02f, true, 0.0f},
    };
    for (const Case& c : cases) {
        testworld::clear();
        Mass* target = addMass(0.0f, 4.0f);
        target->radius = 0.25f;
        MassDude ball = ballAt(c.startX, 0.215f, WalkToTower);
        ball.target = target;
        ball.update(c.dt);
        if (c.arrives) {
            EXPECT_EQ(ball.state, ChooseNext) << c.what;
            EXPECT_EQ(ball.x, 0.0f) << c.what;
            EXPECT_EQ(ball.y, 4.0f) << c.what;
        } else {
            EXPECT_EQ(ball.state, WalkToTower) << c.what;
            EXPECT_NEAR(ball.x, c.expectX, 1e-6) << c.what;
            EXPECT_EQ(ball.y, 0.215f) << "it walks on the ground: " << c.what;
        }
    }
}

// A ball climbing from `from` at (0, 0) to `target` at (0, 1).
TEST_F(MassDudeTest, ClimbSnapsOntoTheTargetPastNinetyNinePercent)
{
    struct Case {
        float progress, dt;
        bool arrives;
        float expectY;
    };
    const Case cases[] = {
        {0.0f, 0.02f, false, 0.01f},
        {0.5f, 0.1f, false, 0.55f},
        {0.97f, 0.02f, false, 0.98f},
        {0.985f, 0.02f, true, 1.0f},  // 0.995 after the move
        {0.99f, 0.1f, true, 1.0f},    // would overshoot
    };
    for (const Case& c : cases) {
        testworld::clear();
        Mass* from = addMass(0.0f, 0.0f);
        Mass* target = addMass(0.0f, 1.0f);
        MassDude ball = ballAt(5.0f, 5.0f, Climbing);
        ball.from = from;
        ball.target = target;
        ball.progress = c.progress;
        ball.update(c.dt);
        EXPECT_NEAR(ball.y, c.expectY, 1e-6) << c.progress;
        EXPECT_EQ(ball.x, 0.0f) << c.progress;
        if (c.arrives) {
            EXPECT_EQ(ball.state, ChooseNext) << c.progress;
            EXPECT_EQ(ball.progress, 1.0f) << c.progress;
            EXPECT_EQ(ball.y, 1.0f) << c.progress;
        } else {
            EXPECT_EQ(ball.state, Climbing) << c.progress;
            EXPECT_NEAR(ball.progress, c.expectY, 1e-6) << c.progress;
        }
    }
}

TEST_F(MassDudeTest, ClimbingBallRidesTheSwayingSpring)
{
    Mass* from = addMass(0.0f, 0.0f);
    Mass* target = addMass(0.0f, 2.0f);
    MassDude ball = ballAt(0.0f, 1.0f, Climbing);
    ball.from = from;
    ball.target = target;
    ball.progress = 0.5f;

    // The tower sways: the spring's upper end swings right and the lower end moves up.
    target->setX(2.0f);
    from->setY(1.0f);
    ball.update(0.02f);
    // The ball is rebuilt on the new line from `from`, 0.5 x |new length| + 0.01 along it.
    const double length = std::hypot(2.0, 1.0);
    const double along = 0.5 * length + 0.01;
    EXPECT_NEAR(ball.x, 0.0 + 2.0 / length * along, 1e-5);
    EXPECT_NEAR(ball.y, 1.0 + 1.0 / length * along, 1e-5);
    EXPECT_NEAR(ball.progress, along / length, 1e-5);
    EXPECT_EQ(ball.state, Climbing);
}

TEST_F(MassDudeTest, ClimbAlongAZeroLengthSpringArrivesAtOnce)
{
    Mass* from = addMass(1.0f, 2.0f);
    Mass* target = addMass(1.0f, 2.0f);
    MassDude ball = ballAt(0.0f, 0.0f, Climbing);
    ball.from = from;
    ball.target = target;
    ball.update(0.016f);
    EXPECT_TRUE(std::isfinite(ball.x));
    EXPECT_TRUE(std::isfinite(ball.y));
    EXPECT_EQ(ball.x, 1.0f);
    EXPECT_EQ(ball.y, 2.0f);
    EXPECT_EQ(ball.progress, 1.0f);
    EXPECT_EQ(ball.state, ChooseNext);
    // It goes on climbing from there like any other ball.
    ball.update(0.016f);
    EXPECT_EQ(ball.state, Climbing);
    for (int i = 0; i < 100; ++i)
        ball.update(0.016f);
    EXPECT_TRUE(std::isfinite(ball.x) && std::isfinite(ball.y) && std::isfinite(ball.progress));
}

TEST_F(MassDudeTest, ClimbWithoutATargetFallsFromWhereItIs)
{
    Mass* from = addMass(1.0f, 2.0f);
    MassDude ball = ballAt(1.0f, 2.0f, Climbing);
    ball.from = from;
    ball.target = nullptr;
    ball.progress = 0.5f;
    ball.update(0.01f);
    EXPECT_EQ(ball.state, Falling);
    EXPECT_EQ(ball.from, nullptr);
    EXPECT_EQ(ball.progress, 0.0f);
    EXPECT_EQ(ball.x, 1.0f);
    EXPECT_EQ(ball.y, 2.0f);
}

// A mass with three neighbours at heights 4, 6 and 6: a draw above 10 takes the first of
// the two highest; a draw of 0 to 10 takes the neighbour a second draw picks. The draws are
// foreseen by replaying the shared generator from the same seed.
TEST_F(MassDudeTest, ChooseNextTakesTheFirstHighestOrARandomNeighbour)
{
    int highest = 0;
    int random = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        testworld::clear();
        Mass* at = addMass(0.0f, 5.0f);
        Mass* low = addMass(-1.0f, 4.0f);
        Mass* firstHigh = addMass(1.0f, 6.0f);
        Mass* secondHigh = addMass(2.0f, 6.0f);
        // A preview spring (inactive) to a far higher mass must not count.
        Spring* preview = addSpring(at, addMass(0.0f, 50.0f));
        preview->active = false;
        addSpring(low, at);
        addSpring(at, firstHigh);
        addSpring(secondHigh, at);
        Mass* const neighbours[] = {low, firstHigh, secondHigh};

        MassDude ball = ballAt(0.0f, 5.0f, ChooseNext);
        ball.target = at;
        std::srand(seed);
        const int draw = std::rand() % 100;
        Mass* expected = draw > 10 ? firstHigh : neighbours[std::rand() % 3];
        (draw > 10 ? highest : random)++;
        seedRandom(seed);

        ball.progress = 1.0f;
        ball.update(0.01f);
        ASSERT_EQ(ball.target, expected) << "seed " << seed << " draw " << draw;
        EXPECT_EQ(ball.from, at);
        EXPECT_EQ(ball.progress, 0.0f);
        EXPECT_EQ(ball.state, Climbing);
    }
    // Both branches were taken.
    EXPECT_GT(highest, 200);
    EXPECT_GT(random, 10);
}

TEST_F(MassDudeTest, ChooseNextWithoutNeighboursClimbsNowhereAndFalls)
{
    Mass* alone = addMass(0.0f, 3.0f);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        seedRandom(seed);
        MassDude ball = ballAt(0.0f, 3.0f, ChooseNext);
        ball.target = alone;
        ball.update(0.01f);
        EXPECT_EQ(ball.target, nullptr);
        EXPECT_EQ(ball.from, alone);
        EXPECT_EQ(ball.state, Climbing);
        ball.update(0.01f);
        EXPECT_EQ(ball.state, Falling);
    }
}

// The wobble clock runs on the frame time (held balls run it twice); only past an hour
// is it taken back, by whole wobble periods.
TEST_F(MassDudeTest, WobbleClockRunsOnFrameTimeAndWrapsOnlyAfterAnHour)
{
    struct Case {
        int state;
        float phase, dt;
        bool wraps;
    };
    const Case cases[] = {
        {Falling, 1.0f, 0.016f, false},
        {Falling, 6.2f, 0.1f, false},     // past one wobble period: still no wrap
        {Falling, 4000.0f, 0.05f, false},
        {Held, 3.0f, 0.02f, false},
        {Falling, 4095.99f, 0.02f, true},
        {Held, 4095.99f, 0.02f, true},
    };
    for (const Case& c : cases) {
        MassDude ball;
        ball.setX(5.0f);
        ball.setY(c.state == Falling ? 40.0f : 3.0f);
        ball.state = c.state;
        ball.phase = c.phase;
        ball.wobbleRate = 7.0f;
        ball.update(c.dt);
        const float period = 6.2831855f / 7.0f;
        const float ran = c.state == Held ? (c.phase + c.dt) + c.dt : c.phase + c.dt;
        if (c.wraps) {
            EXPECT_LT(ball.phase, period + c.dt) << c.phase;
            // A whole number of periods came off.
            const double turns = (static_cast<double>(ran) - ball.phase) / period;
            EXPECT_NEAR(turns, std::round(turns), 1e-3) << c.phase;
        } else {
            EXPECT_EQ(ball.phase, ran) << c.phase;
        }
    }
}

// Balls in every state on a small tower, with frames of random length: the stretch stays
// within 0.95 to 1.45, changes no faster than the wobble allows (no jump when the wobble
// clock wraps after an hour) and the clock never runs far past that hour.
TEST_F(MassDudeTest, StretchStaysWithinItsSwingInEveryState)
{
    Mass* a = addMass(-1.0f, 0.215f);
    Mass* b = addMass(1.0f, 0.215f);
    Mass* c = addMass(0.0f, 2.0f);
    addSpring(a, b);
    addSpring(b, c);
    addSpring(c, a);

    std::vector<MassDude*> balls;
    for (int state = Falling; state <= Held; ++state) {
        for (int k = 0; k < 4; ++k) {
            auto* ball = new MassDude();
            ball->setX(-3.0f + k);
            ball->setY(state == Falling ? 30.0f : 0.215f);
            ball->state = state;
            ball->target = (state == Climbing || state == ChooseNext || state == WalkToTower) ? c : nullptr;
            ball->from = state == Climbing ? a : nullptr;
            // Half the balls have lain about for an hour: their clocks wrap during the run.
            if (k % 2 == 1)
                ball->phase = 4096.0f - 10.0f * static_cast<float>(k);
            balls.push_back(ball);
            swarm.dudes.push_back(ball);
        }
    }
    std::mt19937 frames(3);
    std::uniform_real_distribution<float> frameTime(0.0f, 0.1f);
    float previousDt = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float dt = frameTime(frames);
        for (MassDude* ball : balls) {
            const float before = ball->stretch;
            const float clockBefore = ball->phase;
            const bool heldBefore = ball->state == Held;
            ball->update(dt);
            ASSERT_GE(ball->stretch, 0.95f - 1e-6f);
            ASSERT_LE(ball->stretch, 1.45f + 1e-6f);
            ASSERT_TRUE(std::isfinite(ball->x) && std::isfinite(ball->y));
            ASSERT_LT(std::fabs(ball->phase), 4096.0f + 0.21f);
            if (i > 0) {
                // |d stretch / dt| <= 0.25 x rate; a held ball's clock also ran the
                // previous frame's time once more after its stretch was set.
                const float clockRan = dt + (heldBefore ? previousDt : 0.0f);
                const float most = 0.25f * ball->wobbleRate * clockRan;
                // A clock near an hour holds seconds to about half a millisecond.
                const float clockStep =
                    std::nextafter(clockBefore, 1e9f) - clockBefore;
                const float slack = 0.25f * ball->wobbleRate * 4.0f * clockStep + 1e-5f;
                ASSERT_LE(std::fabs(ball->stretch - before), most * 1.01f + slack) << "frame " << i;
            }
        }
        previousDt = dt;
    }
}

}  // namespace
