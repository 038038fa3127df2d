// The scenery on a real OpenGL context: the title and instructions screens, the backdrop,
// the fixed clouds and the cloud bands, each at its place and depth.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "DrawFixture.h"
#include "WorldFixture.h"
#include "gfx/CloudLayer.h"
#include "gfx/Scenery.h"
#include "physics/EntityList.h"

namespace {

using namespace drawtest;

// A 4 x 4 picture whose red grows to the right and green downwards, in steps of 60 from
// 40. Linear filtering turns it into a ramp: a pixel's red and green tell where in the
// picture it was taken from.
Picture ramp(std::uint8_t blue, std::uint8_t alpha)
{
    Picture p = solid(4, 4, white);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p.at(x, y) = Rgba{static_cast<std::uint8_t>(40 + 60 * x), static_cast<std::uint8_t>(40 + 60 * y), blue, alpha};
    return p;
}

// The ramp's channel at a share s (0 to 1) of the way across, away from the picture's
// edges (s from 1/8 to 7/8).
int rampAt(double s)
{
    return static_cast<int>(10.0 + 240.0 * s + 0.5);
}

class SceneryDrawTest : public GameView {
protected:
    void SetUp() override
    {
        GameView::SetUp();
        testworld::clear();
        Scenery& scenery = Scenery::instance();
        scenery.cloudSprite = sprite(solid(4, 4, white));
        scenery.setBounds(30.0, 8.0, 0.0, -8.0);
        CloudLayer::instance().sprite = scenery.cloudSprite;
    }
    void TearDown() override
    {
        testworld::clear();
        GameView::TearDown();
    }

    // The pixel rows (from the bottom) of the window that a column crosses at something
    // other than sky, as runs of first and last row.
    static std::vector<Frame::Span> runsInColumn(const Frame& frame, int x)
    {
        std::vector<Frame::Span> runs;
        for (int y = 0; y < side; ++y) {
            if (frame.isSky(x, y))
                continue;
            if (runs.empty() || runs.back().last != y - 1)
                runs.push_back(Frame::Span{y, y});
            else
                runs.back().last = y;
        }
        return runs;
    }
};

// --- Title and instructions ------------------------------------------------------------

struct ScreenCase {
    const char* name;
    int Scenery::*field;
    void (Scenery::*draw)();
    std::uint8_t blue;
};

class ScreenTest : public SceneryDrawTest, public testing::WithParamInterface<ScreenCase> {};

// Under the starting view (halfExtent 5) the screen is the 10 x 10 square on (0, 5) and
// fills the window exactly; it is drawn opaque even where the picture's alpha is 0.
TEST_P(ScreenTest, ScreenFillsTheWindow)
{
    const ScreenCase& c = GetParam();
    ASSERT_DOUBLE_EQ(Camera::instance().halfExtent(), 5.0);
    Scenery& scenery = Scenery::instance();
    scenery.*c.field = sprite(ramp(c.blue, 0));
    const int depth = modelviewDepth();

    (scenery.*c.draw)();

    const Frame frame;
    EXPECT_EQ(frame.skyPixels(), 0);
    for (int px : {100, 400, 700}) {
        for (int py : {100, 400, 700}) {
            const auto p = frame.at(px, py);
            // Red grows to the right; green grows downwards, so the top row is on top.
            EXPECT_NEAR(p[0], rampAt((px + 0.5) / side), 2) << px << ", " << py;
            EXPECT_NEAR(p[1], rampAt(1.0 - (py + 0.5) / side), 2) << px << ", " << py;
            EXPECT_NEAR(p[2], c.blue, 1) << "the screen's own picture";
        }
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(currentColour(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(modelviewDepth(), depth);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenTest,
                         testing::Values(ScreenCase{"Title", &Scenery::titleSprite, &Scenery::drawTitle, 200},
                                         ScreenCase{"Instructions", &Scenery::instructionsSprite,
                                                    &Scenery::drawInstructions, 60}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// --- Backdrop ------------------------------------------------------------------------------

struct BoundsCase {
    const char* name;
    double top, right, bottom, left;
};

class BackdropTest : public SceneryDrawTest, public testing::WithParamInterface<BoundsCase> {};

// Seen from 20 meters over (0, 15): 20 pixels a meter. The backdrop covers x from -8 to 8
// and y from 0 to 30, upright, whichever way round left and right were given.
TEST_P(BackdropTest, BackdropFillsTheWorldBounds)
{
    const BoundsCase& c = GetParam();
    Scenery& scenery = Scenery::instance();
    scenery.backdropSprite = sprite(ramp(90, 255));
    scenery.setBounds(c.top, c.right, c.bottom, c.left);
    look(0.0, 15.0, 20.0);

    scenery.drawBackdrop();

    const Frame frame;
    const auto lowerLeft = project(-8.0, 0.0, -0.002);
    const auto upperRight = project(8.0, 30.0, -0.002);
    EXPECT_NEAR(frame.row(400).first, lowerLeft[0], 1.0);
    EXPECT_NEAR(frame.row(400).last + 1, upperRight[0], 1.0);
    EXPECT_NEAR(frame.column(400).first, lowerLeft[1], 1.0);
    EXPECT_NEAR(frame.column(400).last + 1, upperRight[1], 1.0);
    // A quarter in from the left and from the top, and three quarters.
    const auto nearTopLeft = pixelAt(frame, -4.0, 22.5, -0.002);
    EXPECT_NEAR(nearTopLeft[0], rampAt(0.25), 2);
    EXPECT_NEAR(nearTopLeft[1], rampAt(0.25), 2);
    const auto nearBottomRight = pixelAt(frame, 4.0, 7.5, -0.002);
    EXPECT_NEAR(nearBottomRight[0], rampAt(0.75), 2);
    EXPECT_NEAR(nearBottomRight[1], rampAt(0.75), 2);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

INSTANTIATE_TEST_SUITE_P(Bounds, BackdropTest,
                         testing::Values(BoundsCase{"LeftToRight", 30.0, 8.0, 0.0, -8.0},
                                         BoundsCase{"RightToLeft", 30.0, -8.0, 0.0, 8.0}),
                         [](const testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

// --- Fixed clouds --------------------------------------------------------------------------

struct CloudCase {
    int index;
    float x, y, z, width, height, opacity;
};

class FixedCloudTest : public SceneryDrawTest, public testing::WithParamInterface<CloudCase> {};

// Seen from 20 meters straight over its centre, a cloud at depth z is 400 / (20 - z)
// pixels a meter: its size on screen gives its z, its being centred gives its x and y.
TEST_P(FixedCloudTest, CloudAtItsPlaceSizeAndOpacity)
{
    const CloudCase& c = GetParam();
    Scenery& scenery = Scenery::instance();
    ASSERT_EQ(Scenery::cloudCount, 7);
    // Alpha 0 is discarded: only the cloud under test shows.
    for (int i = 0; i < Scenery::cloudCount; ++i) {
        if (i != c.index)
            scenery.clouds[i].opacity = 0.0f;
    }
    look(c.x, c.y, 20.0);

    scenery.drawClouds();

    const Frame frame;
    const double scale = 400.0 / (20.0 - c.z);
    EXPECT_NEAR(frame.row(400).length(), c.width * scale, 1.5);
    EXPECT_NEAR(frame.column(400).length(), c.height * scale, 1.5);
    EXPECT_NEAR(frame.row(400).centre(), 400, 1.0);
    EXPECT_NEAR(frame.column(400).centre(), 400, 1.0);
    const double a = c.opacity;
    EXPECT_TRUE(testgl::near(frame.at(400, 400), static_cast<int>(255 * a + 0.5),
                             static_cast<int>(skyG * (1 - a) + 255 * a + 0.5),
                             static_cast<int>(skyB * (1 - a) + 255 * a + 0.5)));
    EXPECT_EQ(currentColour(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
}

INSTANTIATE_TEST_SUITE_P(Clouds, FixedCloudTest,
                         testing::Values(CloudCase{0, -2.5f, 3.0f, -0.001f, 2.0f, 0.5f, 0.15f},
                                         CloudCase{1, 3.5f, 6.5f, -0.001f, 5.0f, 1.0f, 0.16f},
                                         CloudCase{2, 2.5f, 15.5f, 1.6f, 4.0f, 2.0f, 0.26f},
                                         CloudCase{3, -1.5f, 13.5f, 3.0f, 8.0f, 3.0f, 0.26f},
                                         CloudCase{4, -3.5f, 23.5f, 1.6f, 8.0f, 2.0f, 0.26f},
                                         CloudCase{5, 3.5f, 25.5f, 3.6f, 8.0f, 2.0f, 0.46f},
                                         CloudCase{6, -4.5f, 8.0f, 1.6f, 8.0f, 2.0f, 0.36f}),
                         [](const testing::TestParamInfo<CloudCase>& info) {
                             return "Cloud" + std::to_string(info.param.index + 1);
                         });

// --- Depth: backdrop, far clouds, tower -----------------------------------------------------

struct FarCloudCase {
    const char* name;
    float x, y;      // the cloud's centre
    float opacity;
};

// A cloud and the number of zoom-out steps ("s", 0.55273 meters each) from the start.
using FarCloudView = std::tuple<FarCloudCase, int>;

class FarCloudDepthTest : public SceneryDrawTest, public testing::WithParamInterface<FarCloudView> {};

// The frame's order of play, seen over the cloud from the starting distance and from
// farther out: backdrop, springs, masses, cloud bands, fixed clouds. The cloud 1 mm behind
// the tower plane shows over the backdrop (2 mm behind) and is hidden wherever a tower
// mass or spring was drawn. Farther out 1 mm is a smaller step of depth, and the depth
// buffer must still tell the two planes apart.
TEST_P(FarCloudDepthTest, FarCloudLiesBetweenBackdropAndTower)
{
    const FarCloudCase& c = std::get<0>(GetParam());
    const double distance = 5.0 + 0.55273 * std::get<1>(GetParam());
    Scenery& scenery = Scenery::instance();
    scenery.backdropSprite = sprite(solid(2, 2, Rgba{100, 100, 100, 255}));
    towerMasses.sprite = sprite(solid(4, 4, white));
    towerSprings.sprite = towerMasses.sprite;
    testworld::addMass(c.x, c.y);
    testworld::addSpring(testworld::addMass(c.x + 0.6f, c.y - 1.0f), testworld::addMass(c.x + 0.6f, c.y + 1.0f));
    look(c.x, c.y, distance);

    scenery.drawBackdrop();
    towerSprings.drawAll();
    towerMasses.drawAll();
    CloudLayer::instance().draw();
    scenery.drawClouds();

    const Frame frame;
    const int clouded = static_cast<int>(100 * (1 - c.opacity) + 255 * c.opacity + 0.5);
    EXPECT_TRUE(testgl::near(pixelAt(frame, c.x, c.y), 0, 0, 0, 1)) << "mass";
    EXPECT_TRUE(testgl::near(pixelAt(frame, c.x + 0.6, c.y), 0, 0, 0, 1)) << "spring";
    EXPECT_TRUE(testgl::near(pixelAt(frame, c.x - 0.6, c.y), clouded, clouded, clouded)) << "cloud";
    EXPECT_TRUE(testgl::near(pixelAt(frame, c.x, c.y + 0.9), 100, 100, 100)) << "backdrop";
    // Not one pixel of the mass's silhouette lets the cloud through.
    const auto centre = project(c.x, c.y);
    const int r = static_cast<int>(0.215 * 400.0 / distance) - 1;
    int bled = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            bled += testgl::near(frame.at(static_cast<int>(centre[0]) + dx, static_cast<int>(centre[1]) + dy), 0, 0, 0, 1) ? 0 : 1;
    EXPECT_EQ(bled, 0);
}

INSTANTIATE_TEST_SUITE_P(Clouds, FarCloudDepthTest,
                         testing::Combine(testing::Values(FarCloudCase{"Cloud1", -2.5f, 3.0f, 0.15f},
                                                          FarCloudCase{"Cloud2", 3.5f, 6.5f, 0.16f}),
                                          testing::Values(0, 10, 25)),
                         [](const testing::TestParamInfo<FarCloudView>& info) {
                             return std::string(std::get<0>(info.param).name) + "ZoomedOut" +
                                    std::to_string(std::get<1>(info.param));
                         });

// --- Cloud bands ------------------------------------------------------------------------------

// Seen from 60 meters over (0, 70): ten bands from 25 to 115, 12 meters wide and 0.75
// high, 1 cm in front of the tower plane. The lowest is drawn twice, one copy over the
// other, so it is denser: 1 - 0.2 x 0.2 of white instead of 0.8.
TEST_F(SceneryDrawTest, TenCloudBandsTheLowestDrawnTwice)
{
    look(0.0, 70.0, 60.0);

    CloudLayer::instance().draw();

    const Frame frame;
    const std::vector<Frame::Span> runs = runsInColumn(frame, 400);
    ASSERT_EQ(runs.size(), 10u);
    const double scale = 400.0 / (60.0 - 0.01);
    for (size_t i = 0; i < runs.size(); ++i) {
        const double y = 25.0 + 10.0 * static_cast<double>(i);
        EXPECT_NEAR(runs[i].centre(), project(0.0, y, 0.01)[1], 1.0) << "band at " << y;
        EXPECT_NEAR(runs[i].length(), 0.75 * scale, 1.0) << "band at " << y;
        const int red = frame.at(400, static_cast<int>(runs[i].centre()))[0];
        EXPECT_NEAR(red, i == 0 ? 245 : 204, 2) << "band at " << y;
    }
    const int bandAt35 = static_cast<int>(runs[1].centre());
    EXPECT_NEAR(frame.row(bandAt35).length(), 12.0 * scale, 1.0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(currentColour(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
}

}  // namespace
