// Sprites on a real OpenGL context: orientation, the batch drawing state, see-through
// texels and a picture that fails to load.
#include <gtest/gtest.h>

#include "DrawFixture.h"
#include "gfx/Sprite.h"

namespace {

using namespace drawtest;

class SpriteDrawTest : public GameView {
protected:
    // The sprite as a 4 x 4 meter square centred on (x, y) in the plane z.
    static void place(int list, float x, float y, float z = 0.0f, float size = 4.0f)
    {
        glPushMatrix();
        glTranslatef(x, y, z);
        glScalef(size, size, 1.0f);
        glCallList(static_cast<GLuint>(list));
        glPopMatrix();
    }
};

// Four quadrants: red and green on top, blue and yellow below.
Picture quadrants()
{
    Picture p = solid(4, 4, white);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool upper = y < 2;
            const bool leftSide = x < 2;
            p.at(x, y) = upper ? (leftSide ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255})
                               : (leftSide ? Rgba{0, 0, 255, 255} : Rgba{255, 255, 0, 255});
        }
    }
    return p;
}

class SpriteOrientationTest : public SpriteDrawTest, public testing::WithParamInterface<bool> {};

TEST_P(SpriteOrientationTest, PictureAppearsUprightAndUnmirrored)
{
    const int list = sprite(quadrants(), GetParam());
    Sprite::beginBatch();
    place(list, 0.0f, 5.0f);
    Sprite::endBatch();

    const Frame frame;
    EXPECT_TRUE(testgl::near(pixelAt(frame, -1.0, 6.0), 255, 0, 0)) << "upper left";
    EXPECT_TRUE(testgl::near(pixelAt(frame, 1.0, 6.0), 0, 255, 0)) << "upper right";
    EXPECT_TRUE(testgl::near(pixelAt(frame, -1.0, 4.0), 0, 0, 255)) << "lower left";
    EXPECT_TRUE(testgl::near(pixelAt(frame, 1.0, 4.0), 255, 255, 0)) << "lower right";
    // A unit square scaled by 4 under 80 pixels a meter.
    EXPECT_NEAR(frame.row(400).length(), 320, 1);
    EXPECT_NEAR(frame.column(400).length(), 320, 1);
}

INSTANTIATE_TEST_SUITE_P(RowOrders, SpriteOrientationTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("TopRowFirst") : std::string("BottomRowFirst");
                         });

TEST_F(SpriteDrawTest, BatchSwitchesOnTheSpriteStateAndOffAgain)
{
    Sprite::beginBatch();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(glInt(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_ALPHA_TEST_FUNC), GL_GREATER);
    GLfloat reference = -1.0f;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_EQ(reference, 0.0f);

    Sprite::endBatch();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

// Texels of alpha 0 are discarded: they neither colour the frame nor hide, through the
// depth buffer, what is drawn behind them afterwards. Texels of any other alpha do both.
TEST_F(SpriteDrawTest, TransparentTexelsNeitherDrawNorHide)
{
    const int front = sprite(halves(4, 4, white, transparent));
    const int behind = sprite(solid(2, 2, white));
    Sprite::beginBatch();
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    place(front, 0.0f, 5.0f);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    place(behind, 0.0f, 5.0f, -0.5f, 6.0f);
    Sprite::endBatch();

    const Frame frame;
    EXPECT_TRUE(testgl::near(pixelAt(frame, 0.0, 6.0), 0, 0, 0)) << "opaque half in front";
    EXPECT_TRUE(testgl::near(pixelAt(frame, 0.0, 4.0), 255, 0, 0)) << "seen through the clear half";
}

// A missing picture still gives a sprite: the same square, in the current colour.
TEST_F(SpriteDrawTest, FailedPictureDrawsAsPlainQuad)
{
    const int list = Sprite::build("./res/images/no_such_picture.tga");
    EXPECT_NE(list, 0);
    Sprite::beginBatch();
    glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
    place(list, 0.0f, 5.0f);
    Sprite::endBatch();

    const Frame frame;
    EXPECT_TRUE(testgl::near(pixelAt(frame, 0.0, 5.0), 255, 0, 255));
    EXPECT_TRUE(testgl::near(pixelAt(frame, 1.9, 6.9), 255, 0, 255));
    EXPECT_NEAR(frame.row(400).length(), 320, 1);
    EXPECT_TRUE(skyAt(frame, 2.1, 5.0));
}

}  // namespace
