// The window and its square: where the view is drawn in a window of any size, how window
// pixels map to the game's 800 x 800 units and on to the world, and how often the window
// manager is asked for the game's size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "PlayHelpers.h"
#include "WorldFixture.h"
#include "app/Camera.h"
#include "app/Input.h"
#include "window/Viewport.h"

namespace {

class ViewportTest : public testing::Test {
protected:
    void SetUp() override
    {
        testworld::clear();
        testplay::freshPlay();
    }
    void TearDown() override
    {
        Viewport::instance().setWantedSide(Viewport::gameSide);
        Viewport::instance().resize(800, 800);
        testworld::clear();
        testplay::freshPlay();
    }

    // The world point Input finds for a window pixel, through the window's square.
    static std::pair<float, float> worldAt(const Viewport& v, int x, int y)
    {
        Input& input = Input::instance();
        input.updatePointer(v.gameX(x), v.gameY(y));
        return {input.worldX, input.worldY};
    }
};

// The matching window pixel of a point of the 800 x 800 view, in a square.
int matching(int start, int side, int units)
{
    return start + static_cast<int>(std::lround(static_cast<double>(units) * side / Viewport::gameSide));
}

TEST_F(ViewportTest, PixelsMapThroughTheCentredSquareToTheSameWorldPoint)
{
    struct Size {
        const char* what;
        int width, height;
        int left, top, side;  // the expected square
    };
    const Size sizes[] = {
        {"the game's own window", 800, 800, 0, 0, 800},
        {"maximized on 1280 x 1024", 1280, 1004, 138, 0, 1004},
        {"a screen lower than 800 px", 800, 740, 30, 0, 740},
        {"wide window", 2000, 1000, 500, 0, 1000},
        {"fullscreen 1920 x 1080", 1920, 1080, 420, 0, 1080},
        {"taller than wide", 600, 900, 0, 150, 600},
    };
    // Points of the 800 x 800 view: centre, corners, and the inner borders of the edge
    // margins (a fifth of the side) that start the scrolling.
    const int points[][2] = {
        {400, 400}, {0, 0}, {800, 0}, {0, 800}, {800, 800}, {799, 799},
        {160, 400}, {640, 400}, {400, 160}, {400, 640}, {160, 160}, {640, 640},
    };
    Viewport& v = Viewport::instance();
    for (const Size& s : sizes) {
        v.resize(s.width, s.height);
        const Viewport::Square& q = v.getSquare();
        EXPECT_EQ(q.left, s.left) << s.what;
        EXPECT_EQ(q.top, s.top) << s.what;
        EXPECT_EQ(q.side, s.side) << s.what;
        for (const auto& p : points) {
            const int x = matching(q.left, q.side, p[0]);
            const int y = matching(q.top, q.side, p[1]);
            EXPECT_EQ(v.gameX(x), p[0]) << s.what << ": pixel " << x << "," << y;
            EXPECT_EQ(v.gameY(y), p[1]) << s.what << ": pixel " << x << "," << y;

            const auto world = worldAt(v, x, y);
            Input::instance().updatePointer(p[0], p[1]);
            EXPECT_FLOAT_EQ(world.first, Input::instance().worldX) << s.what << ": point " << p[0];
            EXPECT_FLOAT_EQ(world.second, Input::instance().worldY) << s.what << ": point " << p[1];
        }
    }
}

// Within the square, a pixel between the matching pixels of two game units lands on the
// nearer one: aiming is off by at most half a game unit, under a pixel.
TEST_F(ViewportTest, EveryPixelOfTheSquareLandsWithinHalfAUnit)
{
    Viewport& v = Viewport::instance();
    for (const int side : {400, 740, 1004, 1080, 2160}) {
        v.resize(side + 100, side);
        for (int x = 50; x <= 50 + side; ++x) {
            const double exact = (x - 50) * 800.0 / side;
            EXPECT_LE(std::fabs(v.gameX(x) - exact), 0.5 + 1e-9) << side << " px, pixel " << x;
        }
    }
}

// A pixel over a bar, or outside the window while a button is held, counts as at the
// square's nearest edge.
TEST_F(ViewportTest, PixelsOverTheBarsMapToTheNearestEdge)
{
    struct Case {
        const char* what;
        int width, height;
        int x, y;
        int gameX, gameY;
    };
    const Case cases[] = {
        {"left bar of a maximized window", 1280, 1004, 10, 502, 0, 400},
        {"right bar of a maximized window", 1280, 1004, 1279, 0, 800, 0},
        {"left bar, 800 x 740, last row", 800, 740, 0, 739, 0, 799},
        {"right bar, 800 x 740", 800, 740, 790, 370, 800, 400},
        {"left bar, fullscreen", 1920, 1080, 419, 540, 0, 400},
        {"first pixel of the square, fullscreen", 1920, 1080, 420, 540, 0, 400},
        {"right bar, fullscreen, last row", 1920, 1080, 1700, 1079, 800, 799},
        {"bar above, tall window", 600, 900, 300, 20, 400, 0},
        {"bar below, tall window", 600, 900, 300, 880, 400, 800},
        {"far outside, dragging", 2000, 1000, -3000, 5000, 0, 800},
        {"far outside, 800 x 800", 800, 800, -120, 1500, 0, 800},
    };
    Viewport& v = Viewport::instance();
    for (const Case& c : cases) {
        v.resize(c.width, c.height);
        EXPECT_EQ(v.gameX(c.x), c.gameX) << c.what;
        EXPECT_EQ(v.gameY(c.y), c.gameY) << c.what;
    }
}

// The pointer over a bar scrolls the view as at the square's edge: full speed.
TEST_F(ViewportTest, BarsScrollAsTheSquaresEdge)
{
    Viewport& v = Viewport::instance();
    v.resize(1280, 1004);
    Input::instance().onPassiveMotion(v.gameX(5), v.gameY(502));
    const float barSpeed = Camera::instance().scrollX;
    Input::instance().onPassiveMotion(0, 400);
    EXPECT_FLOAT_EQ(barSpeed, Camera::instance().scrollX);
    EXPECT_FLOAT_EQ(barSpeed, 24.0f);
}

// A window of another size asks for the game's side once per size: a window manager that
// answers with the same size again is not asked again, so reshapes cannot loop.
TEST_F(ViewportTest, AsksForTheGamesSideOncePerRefusedSize)
{
    struct Step {
        int width, height;
        int asks;  // the side asked for, 0 for nothing
    };
    const Step steps[] = {
        {800, 800, 0},
        {1280, 1004, 800},   // maximized: ask
        {1280, 1004, 0},     // refused, the same size again: no second request
        {1280, 1004, 0},
        {800, 800, 0},       // granted after un-maximizing
        {1280, 1004, 800},   // maximized again: ask again, once
        {640, 480, 800},     // another size: ask
        {640, 480, 0},
        {1280, 1004, 800},
    };
    Viewport& v = Viewport::instance();
    int i = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(v.resize(s.width, s.height), s.asks) << "step " << i;
        ++i;
    }
}

// With --size N the game asks for N x N, and N x N is its own size.
TEST_F(ViewportTest, SizeOptionChangesTheSideAskedFor)
{
    Viewport& v = Viewport::instance();
    v.setWantedSide(1200);
    EXPECT_EQ(v.resize(1200, 1200), 0);
    EXPECT_FALSE(v.hasBars());
    EXPECT_EQ(v.gameX(600), 400);
    EXPECT_EQ(v.gameY(1200), 800);
    EXPECT_EQ(v.resize(800, 800), 1200);
    EXPECT_EQ(v.resize(800, 800), 0);
    EXPECT_EQ(v.resize(1200, 1200), 0);
}

}  // namespace
