// Masses and springs on their own: the integration step, the spring force and the small
// geometric operations.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/Mass.h"
#include "physics/Spring.h"

namespace {

// Position is set through setX and setY and velocity is written directly, so each test only has to
// give the force or flags it cares about.
Mass massAt(float x, float y, float velX = 0.0f, float velY = 0.0f)
{
    Mass m;
    m.setX(x);
    m.setY(y);
    m.velX = velX;
    m.velY = velY;
    return m;
}

}  // namespace

TEST(MassTest, DefaultsMatchTheTowerNode)
{
    Mass m;
    EXPECT_FLOAT_EQ(m.mass, 0.25f);
    EXPECT_FLOAT_EQ(m.radius, 0.215f);
    EXPECT_FLOAT_EQ(m.damping, 0.05f);
    EXPECT_FLOAT_EQ(m.gravityY, -9.81f);
    EXPECT_TRUE(m.active);
    EXPECT_FALSE(m.anchored);
    EXPECT_FALSE(m.hidden);
}

TEST(MassTest, OneStepAtRestFallsUnderGravity)
{
    Mass m = massAt(1.0f, 10.0f);
    m.integrate(0.01f);
    // Gravity's force is mass times gravityY, 0.25 x -9.81 = -2.4525. Over 0.01 s the velocity
    // gains -9.81 x 0.01 = -0.0981, and the position drops by half a dt squared, 0.5 x 9.81 x
    // 0.0001 = 0.0004905.
    EXPECT_FLOAT_EQ(m.forceY, -2.4525f);
    EXPECT_NEAR(m.y, 10.0f - 0.0004905f, 1e-6);
    EXPECT_NEAR(m.velY, -0.0981f, 1e-6);
    EXPECT_FLOAT_EQ(m.x, 1.0f);
    EXPECT_FLOAT_EQ(m.velX, 0.0f);
}

TEST(MassTest, AccelerationIsLimitedPerAxis)
{
    // Each expected acceleration is the given force over the mass 0.25, plus gravity on y, held to
    // plus or minus 45. For example, forceY 20 gives 80 - 9.81 = 70.19, which is held to 45, and
    // forceY 2.4525 gives 9.81 - 9.81 = 0.
    struct Case {
        float forceX, forceY;   // accumulated before the step
        float expectAx, expectAy;
    };
    const Case cases[] = {
        {20.0f, 0.0f, 45.0f, -9.81f},             // 80 clamped to 45
        {-20.0f, 0.0f, -45.0f, -9.81f},           // -80 clamped to -45
        {0.0f, 20.0f, 0.0f, 45.0f},               // 80 - 9.81 still above the limit
        {0.0f, -20.0f, 0.0f, -45.0f},
        {5.0f, 2.4525f, 20.0f, 0.0f},             // within the limit: untouched
    };
    for (const Case& c : cases) {
        Mass m = massAt(0.0f, 5.0f);
        m.forceX = c.forceX;
        m.forceY = c.forceY;
        // A step of one second from rest makes the new velocity equal the acceleration, so velX
        // and velY can be compared with it directly.
        m.integrate(1.0f);
        EXPECT_NEAR(m.velX, c.expectAx, 1e-4) << c.forceX << "," << c.forceY;
        EXPECT_NEAR(m.velY, c.expectAy, 1e-4) << c.forceX << "," << c.forceY;
        // The position step uses the velocity from before the step: half a * dt^2.
        EXPECT_NEAR(m.x, 0.5f * c.expectAx, 1e-4);
    }
}

TEST(MassTest, DragActsAgainstVelocity)
{
    Mass m = massAt(0.0f, 5.0f, 2.0f, 0.0f);
    // With gravity off, only the drag of damping 0.05 times velocity acts, and only on x.
    m.gravityY = 0.0f;
    m.integrate(0.1f);
    // F = -0.05 * 2 = -0.1, a = -0.4.
    EXPECT_NEAR(m.velX, 2.0f - 0.04f, 1e-6);
    EXPECT_NEAR(m.x, 0.2f - 0.002f, 1e-6);
}

TEST(MassTest, UpdateSkipsAnchoredHiddenAndInactiveMasses)
{
    // Each pass sets exactly one of the three conditions that stop update: flag 0 anchors the
    // mass, flag 1 hides it and flag 2 deactivates it.
    for (int flag = 0; flag < 3; ++flag) {
        Mass m = massAt(1.0f, 2.0f, 3.0f, 4.0f);
        m.anchored = flag == 0;
        m.hidden = flag == 1;
        m.active = flag != 2;
        m.update(0.1f);
        EXPECT_FLOAT_EQ(m.x, 1.0f) << flag;
        EXPECT_FLOAT_EQ(m.y, 2.0f) << flag;
        EXPECT_FLOAT_EQ(m.velX, 3.0f) << flag;
        EXPECT_FLOAT_EQ(m.velY, 4.0f) << flag;
    }
    // A mass with none of these set does move, so the checks above do not pass merely because
    // update never does anything.
    Mass free = massAt(1.0f, 2.0f);
    free.update(0.1f);
    EXPECT_LT(free.y, 2.0f);
}

TEST(MassTest, CopyFromTakesMassPositionAndVelocityOnly)
{
    Mass ball = massAt(1.5f, 2.5f, -0.5f, -3.0f);
    ball.mass = 0.16f;
    ball.active = false;
    ball.hidden = true;
    ball.sprite = 7;
    Mass m;
    // The expected radius follows the new mass: 0.172 for 0.16, just as the default 0.215 goes
    // with 0.25. Each is 0.43 times the square root of the mass. The active and hidden flags and
    // the sprite keep a new Mass's values instead of the ball's.
    m.copyFrom(ball);
    EXPECT_FLOAT_EQ(m.mass, 0.16f);
    EXPECT_NEAR(m.radius, 0.172f, 1e-6);
    EXPECT_FLOAT_EQ(m.x, 1.5f);
    EXPECT_FLOAT_EQ(m.y, 2.5f);
    EXPECT_FLOAT_EQ(m.velX, -0.5f);
    EXPECT_FLOAT_EQ(m.velY, -3.0f);
    EXPECT_TRUE(m.active);
    EXPECT_FALSE(m.hidden);
    EXPECT_EQ(m.sprite, 0);
}

TEST(SpringTest, AttachAndMeasureCacheTheOffsetFromEndBToEndA)
{
    Mass a = massAt(4.0f, 1.0f);
    Mass b = massAt(1.0f, 5.0f);
    Spring s;
    // dx and dy are endA minus endB, (4 - 1, 1 - 5) = (3, -4), with length 5. After endA moves to
    // x = 1, measure gives (0, -4) and length 4.
    s.attach(&a, &b);
    EXPECT_FLOAT_EQ(s.dx, 3.0f);
    EXPECT_FLOAT_EQ(s.dy, -4.0f);
    EXPECT_FLOAT_EQ(s.length, 5.0f);
    a.setX(1.0f);
    EXPECT_FLOAT_EQ(s.length, 5.0f);  // cached until measured again
    EXPECT_FLOAT_EQ(s.measure(), 4.0f);
    EXPECT_FLOAT_EQ(s.dx, 0.0f);
}

TEST(SpringTest, ForceFollowsTheCachedGeometry)
{
    struct Case {
        const char* what;
        float ax, avx, bvx, avy, bvy;  // endA at (ax, 0), endB at the origin
        bool active, hidden;
        float expectFx, expectFy;      // force on endA; endB gets the opposite
    };
    // Stiffness 100 acts on the length minus restLength 2 along the line. Damping acts against
    // endA's velocity minus endB's at 1.55 per unit, so a relative velocity of 2 gives 3.1, across
    // the line as well as along it.
    const Case cases[] = {
        // Stretched by 1 at stiffness 100: pulls endA back toward endB.
        {"stretched", 3.0f, 0, 0, 0, 0, true, false, -100.0f, 0.0f},
        // Compressed by 1: pushes them apart.
        {"compressed", 1.0f, 0, 0, 0, 0, true, false, 100.0f, 0.0f},
        // At rest length, moving together: nothing.
        {"moving together", 2.0f, 3, 3, -1, -1, true, false, 0.0f, 0.0f},
        // Damping acts on the whole relative velocity, across the axis too.
        {"sliding across", 2.0f, 0, 0, 2, 0, true, false, 0.0f, -3.1f},
        {"closing along", 2.0f, -1, 1, 0, 0, true, false, 3.1f, 0.0f},
        {"inactive", 3.0f, 1, 0, 1, 0, false, false, 0.0f, 0.0f},
        {"hidden", 3.0f, 1, 0, 1, 0, true, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Mass a = massAt(c.ax, 0.0f, c.avx, c.avy);
        Mass b = massAt(0.0f, 0.0f, c.bvx, c.bvy);
        Spring s;
        s.attach(&a, &b);
        s.restLength = 2.0f;
        s.active = c.active;
        s.hidden = c.hidden;
        // The expected forces assume a new Mass holds no force before the update, so what is read
        // afterwards is this spring's force alone.
        s.update(0.01f);
        EXPECT_NEAR(a.forceX, c.expectFx, 1e-4) << c.what;
        EXPECT_NEAR(a.forceY, c.expectFy, 1e-4) << c.what;
        EXPECT_NEAR(b.forceX, -c.expectFx, 1e-4) << c.what;
        EXPECT_NEAR(b.forceY, -c.expectFy, 1e-4) << c.what;
    }
}

TEST(SpringTest, BothEndsOnOnePointGiveOnlyDampingAndNoNaN)
{
    Mass a = massAt(1.0f, 1.0f, 1.0f, 0.0f);
    Mass b = massAt(1.0f, 1.0f);
    Spring s;
    s.attach(&a, &b);
    s.restLength = 1.0f;
    // With both ends on one point there is no direction to stretch along, so only damping is
    // expected: -1.55 x 1 on endA and the opposite on endB.
    s.update(0.01f);
    EXPECT_TRUE(std::isfinite(a.forceX));
    EXPECT_TRUE(std::isfinite(a.forceY));
    EXPECT_NEAR(a.forceX, -1.55f, 1e-6);
    EXPECT_FLOAT_EQ(a.forceY, 0.0f);
    EXPECT_NEAR(b.forceX, 1.55f, 1e-6);
}
