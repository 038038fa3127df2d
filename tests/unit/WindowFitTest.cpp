// Where the game's window goes on screens and work areas of every kind: the side it asks
// for, where its frame goes, and that all of the window, frame included, lies on the
// work area whenever the side is the game's own choice.
#include <gtest/gtest.h>

#include "window/WindowFit.h"

namespace {

using Area = WindowFit::Area;
using Frame = WindowFit::Frame;

const Frame none{};
const Frame openbox{1, 1, 20, 5};  // what openbox's default theme puts around a window

struct Screen {
    const char* name;
    Area screen;
    Area workArea;  // as _NET_WORKAREA says; empty when the desktop gives none
    Frame frame;
    int size;       // --size N, or 0
    int side;       // the window's side
    int x, y;       // where its frame's top-left corner goes
};

const Screen screens[] = {
    {"1280x1024 without a window manager", {0, 0, 1280, 1024}, {}, none, 0, 800, 100, 100},
    {"1280x1024 under openbox", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, openbox, 0, 800, 100, 100},
    {"1024x768, 24-px panel below", {0, 0, 1024, 768}, {0, 0, 1024, 744}, openbox, 0, 719, 100, 0},
    {"1024x768, 24-px panel above", {0, 0, 1024, 768}, {0, 24, 1024, 744}, openbox, 0, 719, 100, 24},
    {"1280x720 (1920x1080 at 150 %)", {0, 0, 1280, 720}, {0, 0, 1280, 720}, openbox, 0, 695, 100, 0},
    {"1366x768 without a window manager", {0, 0, 1366, 768}, {}, none, 0, 768, 100, 0},
    {"1920x1080 with --size 1000", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, openbox, 1000, 1000, 100, 55},
    {"1600x1000 under openbox", {0, 0, 1600, 1000}, {0, 0, 1600, 1000}, openbox, 0, 800, 100, 100},
    {"a 150-px panel on the left", {0, 0, 1280, 1024}, {150, 0, 1130, 1024}, openbox, 0, 800, 150, 100},
    {"a work area over two screens", {0, 0, 1280, 1024}, {0, 0, 3840, 2160}, openbox, 0, 800, 100, 100},
    {"a work area off the screen", {0, 0, 1024, 768}, {2000, 0, 1024, 768}, openbox, 0, 743, 100, 0},
    {"a narrow screen", {0, 0, 600, 1024}, {}, none, 0, 600, 0, 100},
    {"a screen too small for 400", {0, 0, 320, 240}, {}, none, 0, 240, 80, 0},
};

TEST(WindowFitTest, EveryScreenShowsTheWholeWindow)
{
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        const Area area = WindowFit::usableArea(s.screen, s.workArea);
        const int side = s.size > 0 ? s.size : WindowFit::defaultSide(area, s.frame);
        EXPECT_EQ(side, s.side);
        ASSERT_LE(side, WindowFit::largestSide(area, s.frame));
        const WindowFit::Position at = WindowFit::place(side, area, s.frame);
        EXPECT_EQ(at.x, s.x);
        EXPECT_EQ(at.y, s.y);
        // The frame's outer edges on the work area, and the work area on the screen.
        EXPECT_GE(at.x, area.x);
        EXPECT_GE(at.y, area.y);
        EXPECT_LE(at.x + s.frame.left + side + s.frame.right, area.x + area.width);
        EXPECT_LE(at.y + s.frame.top + side + s.frame.bottom, area.y + area.height);
        EXPECT_GE(area.x, s.screen.x);
        EXPECT_GE(area.y, s.screen.y);
        EXPECT_LE(area.x + area.width, s.screen.x + s.screen.width);
        EXPECT_LE(area.y + area.height, s.screen.y + s.screen.height);
    }
}

TEST(WindowFitTest, LargestSideLeavesRoomForTheFrame)
{
    struct Case {
        Area area;
        Frame frame;
        int largest;
    };
    const Case cases[] = {
        {{0, 0, 1280, 1024}, none, 1024},
        {{0, 0, 1280, 1024}, openbox, 999},
        {{0, 0, 1000, 1400}, openbox, 998},
        {{0, 0, 1024, 744}, openbox, 719},
        {{0, 0, 20, 20}, openbox, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowFit::largestSide(c.area, c.frame), c.largest) << c.area.width << "x" << c.area.height;
}

// X's -geometry +X+Y puts the frame's corner there; -X-Y count from the right and bottom
// edges to the frame's far side.
TEST(WindowFitTest, AskedPlaceIsKept)
{
    const Area screen{0, 0, 1280, 1024};
    struct Case {
        int x;
        bool fromRight;
        int y;
        bool fromBottom;
        int expectedX, expectedY;
    };
    const Case cases[] = {
        {50, false, 50, false, 50, 50},
        {0, true, 0, true, 1280 - 602, 1024 - 625},
        {30, true, 20, false, 1280 - 602 - 30, 20},
        {900, false, 700, false, 900, 700},  // asked for, so kept, even past the edge
    };
    for (const Case& c : cases) {
        const WindowFit::Position at = WindowFit::placeAsAsked(600, c.x, c.fromRight, c.y, c.fromBottom, screen, openbox);
        EXPECT_EQ(at.x, c.expectedX);
        EXPECT_EQ(at.y, c.expectedY);
    }
}

}  // namespace
