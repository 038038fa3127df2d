// The height marker on a real OpenGL context: a fixed place near the lower-right corner
// of the window whatever the camera does, drawn over everything, turned toward the top of
// the tower.
#include <gtest/gtest.h>

#include <string>

#include "DrawFixture.h"
#include "gfx/HeightMarker.h"

namespace {

using namespace drawtest;

constexpr int arrowX = side - 50;  // the arrow's centre, pixels from the left
constexpr int arrowY = 50;         // and from the bottom
constexpr int arrowSize = 75;      // pixels across

class HeightMarkerDrawTest : public GameView {
protected:
    void SetUp() override
    {
        GameView::SetUp();
        HeightMarker& marker = HeightMarker::instance();
        marker.sprite = sprite(solid(4, 4, white));
        marker.angle = 0.0f;
    }
};

struct View {
    const char* name;
    double x, y, distance;
};

class MarkerPlaceTest : public HeightMarkerDrawTest, public testing::WithParamInterface<View> {};

TEST_P(MarkerPlaceTest, ArrowStaysInTheLowerRightCorner)
{
    const View& v = GetParam();
    look(v.x, v.y, v.distance);

    HeightMarker::instance().draw();

    const Frame frame;
    EXPECT_NEAR(frame.row(arrowY).length(), arrowSize, 1.0);
    EXPECT_NEAR(frame.column(arrowX).length(), arrowSize, 1.0);
    EXPECT_NEAR(frame.row(arrowY).centre(), arrowX, 1.0);
    EXPECT_NEAR(frame.column(arrowX).centre(), arrowY, 1.0);
    // Nothing but the arrow is drawn.
    EXPECT_NEAR(frame.skyPixels(), side * side - arrowSize * arrowSize, 2 * arrowSize + 1);
}

INSTANTIATE_TEST_SUITE_P(Views, MarkerPlaceTest,
                         testing::Values(View{"Start", 0.0, 5.0, 5.0}, View{"Scrolled", 37.0, -12.0, 5.0},
                                         View{"ZoomedOut", 3.0, 8.0, 12.0}),
                         [](const testing::TestParamInfo<View>& info) { return std::string(info.param.name); });

// Depth testing is off while the arrow is drawn, so it shows over anything already in the
// frame, and it is on again afterwards for the rest of the scene.
TEST_F(HeightMarkerDrawTest, ArrowIsDrawnOverEverything)
{
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    HeightMarker::instance().draw();

    const Frame frame;
    EXPECT_TRUE(testgl::near(frame.at(arrowX, arrowY), 255, 255, 255));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(currentColour(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
}

struct AimCase {
    const char* name;
    float targetX, targetY;  // the corner is at (2, 3)
    float angle;             // degrees
    int dx, dy;              // pixels from the arrow's centre toward its tip
};

// The picture is opaque in its upper half only: that half turns toward the target.
class MarkerAimTest : public HeightMarkerDrawTest, public testing::WithParamInterface<AimCase> {};

TEST_P(MarkerAimTest, ArrowTurnsFromTheCornerTowardTheTarget)
{
    const AimCase& c = GetParam();
    HeightMarker& marker = HeightMarker::instance();
    marker.sprite = sprite(halves(4, 4, white, transparent));
    marker.cornerX = 2.0f;
    marker.cornerY = 3.0f;
    marker.targetX = c.targetX;
    marker.targetY = c.targetY;

    marker.update(0.016f);
    marker.draw();

    EXPECT_FLOAT_EQ(marker.angle, c.angle);
    const Frame frame;
    EXPECT_FALSE(frame.isSky(arrowX + c.dx, arrowY + c.dy)) << "toward the tip";
    EXPECT_TRUE(frame.isSky(arrowX - c.dx, arrowY - c.dy)) << "toward the tail";
}

INSTANTIATE_TEST_SUITE_P(Targets, MarkerAimTest,
                         testing::Values(AimCase{"Above", 2.0f, 10.0f, 0.0f, 0, 18},
                                         AimCase{"Left", -5.0f, 3.0f, 90.0f, -18, 0},
                                         AimCase{"Below", 2.0f, -1.0f, -180.0f, 0, -18},
                                         AimCase{"SamePoint", 2.0f, 3.0f, -90.0f, 18, 0}),
                         [](const testing::TestParamInfo<AimCase>& info) { return std::string(info.param.name); });

}  // namespace
