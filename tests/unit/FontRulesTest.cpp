// The glyph texture size rule, the pen advance rounding and the line spacing of the font.
#include <gtest/gtest.h>

#include "text/Font.h"

TEST(FontRules, TextureSideIsSmallestPowerOfTwoAtLeastTheBitmapSide)
{
    struct Case {
        unsigned dimension;
        unsigned side;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {32, 32}, {37, 64}, {45, 64}, {64, 64}};
    for (const Case& c : cases)
        EXPECT_EQ(Font::textureSide(c.dimension), c.side) << "dimension " << c.dimension;
}

TEST(FontRules, TextureSideOfHugeBitmapStopsInsteadOfWrapping)
{
    // A hostile font may claim enormous bitmaps; the rule must end and never give 0.
    EXPECT_EQ(Font::textureSide(0x80000001u), 0x80000000u);
    EXPECT_EQ(Font::textureSide(~0u), 0x80000000u);
}

TEST(FontRules, AdvanceIsRoundedDownToWholePixels)
{
    struct Case {
        long advance26_6;
        int pixels;
    };
    // 1663 / 64 = 25.98 pixels still moves the pen 25.
    const Case cases[] = {{0, 0}, {63, 0}, {64, 1}, {1663, 25}, {1664, 26}};
    for (const Case& c : cases)
        EXPECT_EQ(Font::advancePixels(c.advance26_6), c.pixels) << "advance " << c.advance26_6;
}

TEST(FontRules, LineSpacingOfTheGameHeightIs76Point19)
{
    EXPECT_FLOAT_EQ(Font::lineSpacing(48.0f), 76.190475f);
}
