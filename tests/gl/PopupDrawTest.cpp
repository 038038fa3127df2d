// Popups drawn on a real OpenGL context with the game's font.
#include <gtest/gtest.h>

#include <vector>

#include "GlHelpers.h"
#include "text/Font.h"
#include "text/PopupList.h"

namespace {

constexpr int windowSide = 800;

// A world of 8 x 8 units over the window, so one world unit is 100 pixels and a glyph
// pixel of a popup at scale 1 is one window pixel. White background: popups are black.
class PopupDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        Font::instance().load("./res/fonts/Cookies.ttf", 48);
        glViewport(0, 0, windowSide, windowSide);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 8.0, 0.0, 8.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        clear();
        PopupList::instance().popups.clear();
    }

    static void clear()
    {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A popup in the middle of its wobble: full size, opaque, upright.
    static Popup& addSteady(float x, float y, const char* text)
    {
        PopupList::instance().add(x, y, "%s", text);
        Popup& popup = PopupList::instance().popups.back();
        popup.phase = Popup::Wobble;
        popup.scale = 1.0f;
        popup.alpha = 1.0f;
        return popup;
    }

    static std::vector<std::uint8_t> frame() { return testgl::frame(windowSide, windowSide); }

    // Window pixels darker than the white background.
    static long darkPixels(const std::vector<std::uint8_t>& rgba)
    {
        long count = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            count += rgba[i] < 200;
        return count;
    }
};

}  // namespace

TEST_F(PopupDrawTest, StoredTextIsDrawnAsItIsNotFormattedAgain)
{
    // Formatting this again would read arguments that are not there.
    const char* text = "%n%s%d 100%%";
    addSteady(1.0f, 4.0f, text);
    PopupList::instance().drawAll();
    const std::vector<std::uint8_t> drawn = frame();
    EXPECT_GT(darkPixels(drawn), 200);

    // The same characters printed directly at one window pixel per glyph pixel.
    clear();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    Font::instance().printScreen(100, 400, "%s", text);
    EXPECT_TRUE(drawn == frame());
}

TEST_F(PopupDrawTest, InvisiblePopupDrawsNothingAndColourIsBlack)
{
    Popup& fresh = addSteady(1.0f, 4.0f, "12.3 meters!");
    fresh.alpha = 0.0f;
    PopupList::instance().drawAll();
    EXPECT_EQ(darkPixels(frame()), 0);

    fresh.alpha = 1.0f;
    PopupList::instance().drawAll();
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // The popup's colour stays current after drawing.
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(colour[3], 1.0f);
    const std::vector<std::uint8_t> drawn = frame();
    int darkest = 255;
    for (size_t i = 0; i < drawn.size(); i += 4)
        darkest = std::min<int>(darkest, drawn[i]);
    EXPECT_LE(darkest, 3);
}

TEST_F(PopupDrawTest, QuarterTurnStandsTheTextUpFromItsOrigin)
{
    Popup& popup = addSteady(4.0f, 1.0f, "llllllll");
    popup.angle = 90.0f;
    PopupList::instance().drawAll();
    const std::vector<std::uint8_t> drawn = frame();
    // The line now runs upward from (400, 100) and lies left of it, its glyph tops
    // pointing to -x.
    int left = windowSide, right = -1, bottom = windowSide, top = -1;
    for (int y = 0; y < windowSide; ++y) {
        for (int x = 0; x < windowSide; ++x) {
            if (drawn[(static_cast<size_t>(y) * windowSide + x) * 4] >= 200)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    EXPECT_GT(top - bottom, 2 * (right - left));
    EXPECT_LE(right, 401);
    EXPECT_GE(bottom, 99);
}
