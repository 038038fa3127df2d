// The camera without a window: visible extent, edge scrolling, zoom and the ground limit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlayHelpers.h"
#include "app/Camera.h"
#include "gfx/HeightMarker.h"
#include "gfx/Scenery.h"

namespace {

constexpr double zoomStep = 0.55273;  // what one press of "w" or "s" moves the camera

// The camera as an accepted 800 x 800 reshape leaves it, at its starting place; the
// ground line at 0. Set directly, since a reshape would need a GL context.
class CameraTest : public testing::Test {
protected:
    void SetUp() override
    {
        testplay::freshCamera();
        Scenery::instance().bottom = 0.0;
    }

    static Camera& camera() { return Camera::instance(); }
};

TEST_F(CameraTest, StartingViewIsTenMetersAcross)
{
    EXPECT_DOUBLE_EQ(camera().halfExtent(), 5.0);
    EXPECT_DOUBLE_EQ(camera().getOffsetX(), 0.0);
    EXPECT_DOUBLE_EQ(camera().getOffsetY(), -5.0);
}

struct EdgeCase {
    const char* name;
    float px, py;
    float scrollX, scrollY;  // meters per second
};

class EdgeScrollTest : public CameraTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeScrollTest, PointerNearAnEdgeScrollsOnACubicRamp)
{
    const EdgeCase& c = GetParam();
    camera().scrollX = 99.0f;
    camera().scrollY = 99.0f;

    camera().edgeScroll(c.px, c.py, false);

    EXPECT_FLOAT_EQ(camera().scrollX, c.scrollX);
    EXPECT_FLOAT_EQ(camera().scrollY, c.scrollY);
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, EdgeScrollTest,
    testing::Values(
        // Horizontal: full speed left at the edge, 3 at the margin's middle, none inside.
        EdgeCase{"LeftEdge", 0.0f, 400.0f, 24.0f, 0.0f}, EdgeCase{"LeftMiddle", 80.0f, 400.0f, 3.0f, 0.0f},
        EdgeCase{"LeftBorder", 160.0f, 400.0f, 0.0f, 0.0f}, EdgeCase{"Centre", 400.0f, 400.0f, 0.0f, 0.0f},
        EdgeCase{"RightMiddle", 720.0f, 400.0f, -3.0f, 0.0f}, EdgeCase{"RightEdge", 800.0f, 400.0f, -24.0f, 0.0f},
        // Vertical, window y down: the top edge scrolls up (offsetY falls), the bottom down.
        EdgeCase{"TopEdge", 400.0f, 0.0f, 0.0f, -24.0f}, EdgeCase{"TopMiddle", 400.0f, 80.0f, 0.0f, -3.0f},
        EdgeCase{"TopBorder", 400.0f, 160.0f, 0.0f, 0.0f}, EdgeCase{"BottomMiddle", 400.0f, 720.0f, 0.0f, 3.0f},
        EdgeCase{"BottomEdge", 400.0f, 800.0f, 0.0f, 24.0f},
        EdgeCase{"Corner", 0.0f, 800.0f, 24.0f, 24.0f},
        // A pointer reported outside the window (a drag) scrolls at the edge's speed.
        EdgeCase{"FarLeft", -800.0f, 400.0f, 24.0f, 0.0f}, EdgeCase{"FarRight", 1600.0f, 400.0f, -24.0f, 0.0f},
        EdgeCase{"FarAbove", 400.0f, -800.0f, 0.0f, -24.0f}, EdgeCase{"FarBelow", 400.0f, 5000.0f, 0.0f, 24.0f}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(CameraTest, SuppressedScrollingStopsWherever)
{
    camera().edgeScroll(0.0f, 0.0f, false);
    ASSERT_NE(camera().scrollX, 0.0f);

    camera().edgeScroll(0.0f, 0.0f, true);

    EXPECT_EQ(camera().scrollX, 0.0f);
    EXPECT_EQ(camera().scrollY, 0.0f);
}

// Before the first accepted reshape the window has no size: no margins, no scrolling and
// no division by zero.
TEST_F(CameraTest, NoWindowSizeNoScrolling)
{
    camera().windowWidth = 0;
    camera().windowHeight = 0;
    camera().scrollX = 5.0f;

    for (float p : {0.0f, 80.0f, 400.0f, 800.0f}) {
        camera().edgeScroll(p, p, false);
        EXPECT_EQ(camera().scrollX, 0.0f) << p;
        EXPECT_EQ(camera().scrollY, 0.0f) << p;
    }
}

TEST_F(CameraTest, ScrollingMovesTheViewByVelocityTimesDt)
{
    camera().edgeScroll(0.0f, 400.0f, false);  // 24 m/s to the left
    camera().update(0.5f);

    EXPECT_DOUBLE_EQ(camera().getOffsetX(), 12.0);  // the camera is at x = -12
    EXPECT_DOUBLE_EQ(camera().getOffsetY(), -5.0);
}

// With the view's lower edge on the ground, scrolling down at full speed is held there.
TEST_F(CameraTest, GroundHoldsTheViewUp)
{
    camera().edgeScroll(400.0f, 800.0f, false);
    ASSERT_FLOAT_EQ(camera().scrollY, 24.0f);

    camera().update(0.1f);

    EXPECT_DOUBLE_EQ(camera().getOffsetY(), -5.0);
}

// One zoom-out widens the view by one step; the next update lifts the camera by as much,
// so the view's lower edge stays on the ground line, and tells the height marker where
// the view's lower-right corner now is.
TEST_F(CameraTest, ZoomOutLiftsTheCameraOffTheGround)
{
    camera().move(0.0, 0.0, -zoomStep);
    EXPECT_DOUBLE_EQ(camera().offsetZ, -5.0 - zoomStep);
    EXPECT_NEAR(camera().halfExtent(), 5.0 + zoomStep, 1e-12);

    camera().update(0.016f);

    const double h = static_cast<float>(5.0 + zoomStep);
    EXPECT_DOUBLE_EQ(camera().getOffsetY(), -h);
    EXPECT_DOUBLE_EQ(camera().getOffsetX(), 0.0);
    EXPECT_FLOAT_EQ(camera().cornerX, static_cast<float>(5.0 + zoomStep));
    EXPECT_FLOAT_EQ(camera().cornerY, 0.0f);
}

// Nothing limits zooming in: ten steps take the camera through the plane.
TEST_F(CameraTest, TenZoomInsPassThePlane)
{
    for (int i = 0; i < 10; ++i)
        camera().move(0.0, 0.0, zoomStep);

    EXPECT_GT(camera().offsetZ, 0.0);
    EXPECT_NEAR(camera().offsetZ, 10 * zoomStep - 5.0, 1e-12);
    EXPECT_NEAR(camera().halfExtent(), 10 * zoomStep - 5.0, 1e-12);
}

}  // namespace
