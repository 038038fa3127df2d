// Sprites drawn as one run of quads: the same pixels as each sprite's own display list
// under its own matrix, in the same order, and no more of each square than its picture
// can show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "DrawFixture.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteBatch.h"
#include "gfx/Texture.h"

namespace {

using namespace drawtest;

// A picture with a see-through border of the given widths (in texels) around a striped
// middle whose alpha falls off towards the right, so that filtering, blending and the
// alpha test all show.
Picture bordered(int width, int height, int left, int top, int right, int bottom)
{
    Picture p = solid(width, height, transparent);
    for (int y = top; y < height - bottom; ++y) {
        for (int x = left; x < width - right; ++x) {
            const auto level = static_cast<std::uint8_t>(255 - 200 * x / width);
            p.at(x, y) = (x + y) % 2 ? Rgba{255, 40, 0, level} : Rgba{20, 90, 255, 255};
        }
    }
    return p;
}

struct Placed {
    int list;
    float rgba[4];
    float x, y;
    bool turned;
    float degrees;
    float sx, sy;
};

class SpriteBatchTest : public GameView {
protected:
    // The sprites as the game drew them before there were batches.
    static std::vector<std::uint8_t> drawnOneByOne(const std::vector<Placed>& sprites)
    {
        clearAndLook();
        Sprite::beginBatch();
        for (const Placed& s : sprites) {
            glColor4fv(s.rgba);
            glPushMatrix();
            glTranslatef(s.x, s.y, 0.0f);
            if (s.turned)
                glRotatef(s.degrees, 0.0f, 0.0f, 1.0f);
            glScalef(s.sx, s.sy, 1.0f);
            glCallList(static_cast<GLuint>(s.list));
            glPopMatrix();
        }
        Sprite::endBatch();
        return testgl::frame(side, side);
    }

    static std::vector<std::uint8_t> drawnInABatch(const std::vector<Placed>& sprites)
    {
        clearAndLook();
        Sprite::beginBatch();
        SpriteBatch batch;
        for (const Placed& s : sprites) {
            if (s.turned)
                batch.addTurned(s.list, s.rgba, s.x, s.y, s.degrees, s.sx, s.sy);
            else
                batch.add(s.list, s.rgba, s.x, s.y, s.sx, s.sy);
        }
        batch.finish();
        Sprite::endBatch();
        return testgl::frame(side, side);
    }

    static void clearAndLook()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        look(0.0, 5.0, 5.0);
    }

    // Channels (alpha aside) that differ at all, and by more than one step.
    struct Difference {
        int changed = 0;
        int beyondOneStep = 0;
    };
    static Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        Difference d;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (i % 4 == 3)
                continue;
            const int step = std::abs(a[i] - b[i]);
            d.changed += step > 0 ? 1 : 0;
            d.beyondOneStep += step > 1 ? 1 : 0;
        }
        return d;
    }
};

TEST_F(SpriteBatchTest, DrawsWhatTheDisplayListsDrew)
{
    const int band = sprite(bordered(16, 32, 4, 0, 5, 0));     // clear at the sides only
    const int framed = sprite(bordered(16, 16, 2, 3, 1, 4));   // clear all round
    const int edgeToEdge = sprite(bordered(8, 8, 0, 0, 0, 0)); // no clear border
    const int missing = Sprite::build("./res/images/no_such_picture.tga");
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float faint[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    const float grey[4] = {0.6f, 0.6f, 0.6f, 0.8f};
    // Pictures change between neighbours and overlap, so the order of drawing shows.
    const std::vector<Placed> sprites = {
        {band, {0.2f, 0.9f, 0.3f, 1.0f}, -2.0f, 5.0f, true, 121.3f, 0.43f, 3.1f},
        {framed, {1.0f, 1.0f, 1.0f, 1.0f}, -1.7f, 5.2f, false, 0.0f, 2.0f, 1.5f},
        {band, {black[0], black[1], black[2], black[3]}, 0.3f, 4.1f, true, 90.0f, 0.43f, 2.0f},
        {band, {faint[0], faint[1], faint[2], faint[3]}, 0.9f, 4.4f, true, 47.5f, 0.43f, 2.5f},
        {edgeToEdge, {grey[0], grey[1], grey[2], grey[3]}, 1.2f, 6.0f, false, 0.0f, 1.3f, 1.7f},
        {missing, {0.9f, 0.1f, 0.9f, 1.0f}, 3.0f, 7.0f, false, 0.0f, 0.8f, 0.8f},
        {framed, {0.3f, 0.3f, 0.3f, 0.6f}, 1.0f, 6.2f, true, -30.0f, 2.5f, 1.2f},
        {band, {1.0f, 1.0f, 1.0f, 1.0f}, -3.0f, 2.0f, true, 180.0f, 0.43f, 1.0f},
    };

    const auto expected = drawnOneByOne(sprites);
    const auto batched = drawnInABatch(sprites);
    const Difference d = compare(expected, batched);
    EXPECT_EQ(d.beyondOneStep, 0);
    // Corners placed by the batch rather than by GL's matrices may round the other way now
    // and then: a handful of channels one step apart among the 1.9 million.
    EXPECT_LE(d.changed, 60);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Squares left out because they lie wholly outside the view would have drawn nothing;
// squares across an edge or a corner of the view are drawn as their lists drew them.
TEST_F(SpriteBatchTest, SquaresAtTheViewsEdgesDrawAsTheListsDid)
{
    const int band = sprite(bordered(16, 32, 4, 0, 5, 0));
    const int framed = sprite(bordered(16, 16, 2, 3, 1, 4));
    std::vector<Placed> sprites;
    // The view spans x from -5 to 5 and y from 0 to 10: squares of side 1 straddling each
    // edge and corner, just outside them, and far away, turned and not.
    const float xs[] = {-30.0f, -5.6f, -5.2f, -4.9f, 0.0f, 4.9f, 5.2f, 5.6f, 30.0f};
    const float ys[] = {-30.0f, -0.6f, -0.2f, 0.1f, 5.0f, 9.9f, 10.2f, 10.6f, 40.0f};
    int i = 0;
    for (float x : xs) {
        for (float y : ys) {
            const float shade = 0.1f * static_cast<float>(i % 10);
            sprites.push_back({i % 2 ? band : framed, {shade, 1.0f - shade, 0.5f, 0.9f}, x, y, i % 3 == 0,
                               17.0f * static_cast<float>(i), 1.0f, 1.3f});
            ++i;
        }
    }

    const auto expected = drawnOneByOne(sprites);
    const auto batched = drawnInABatch(sprites);
    const Difference d = compare(expected, batched);
    EXPECT_EQ(d.beyondOneStep, 0);
    EXPECT_LE(d.changed, 60);
    // The edges do show something, so the comparison is not between two empty frames.
    int drawn = 0;
    for (std::size_t p = 0; p < batched.size(); p += 4)
        drawn += !testgl::near({batched[p], batched[p + 1], batched[p + 2], 255}, skyR, skyG, skyB, 1);
    EXPECT_GT(drawn, 10000);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A list that is not a plain sprite is called as it is, under the sprite's own matrix,
// and ends any run before it: a batch of plain sprites around it still draws them all.
TEST_F(SpriteBatchTest, OtherListsAreCalledUnderTheirOwnMatrix)
{
    const int plain = sprite(solid(4, 4, white));
    const GLuint other = glGenLists(1);
    glNewList(other, GL_COMPILE);
    glBegin(GL_QUADS);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    glEndList();
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const std::vector<Placed> sprites = {
        {plain, {red[0], red[1], red[2], red[3]}, -2.0f, 5.0f, false, 0.0f, 1.0f, 1.0f},
        {static_cast<int>(other), {green[0], green[1], green[2], green[3]}, 0.0f, 5.0f, true, 45.0f, 1.0f, 2.0f},
        {plain, {red[0], red[1], red[2], red[3]}, 2.0f, 5.0f, false, 0.0f, 1.0f, 1.0f},
    };
    const auto expected = drawnOneByOne(sprites);
    const auto batched = drawnInABatch(sprites);
    EXPECT_EQ(compare(expected, batched).beyondOneStep, 0);

    const Frame frame;
    EXPECT_TRUE(testgl::near(pixelAt(frame, -2.0, 5.0), 255, 0, 0));
    EXPECT_TRUE(testgl::near(pixelAt(frame, 0.0, 5.3), 0, 255, 0)) << "turned and stretched";
    EXPECT_TRUE(testgl::near(pixelAt(frame, 2.0, 5.0), 255, 0, 0));
    glDeleteLists(other, 1);
}

struct VisibleCase {
    const char* name;
    Picture picture;
    float left, top, right, bottom;  // expected, texture coordinates
};

// The part of a picture a sample can show: its texels of alpha above 0 and one texel
// around them, or all of it when the border is not clear all the way round.
TEST(TextureVisibleTest, FindsThePartASampleCanShow)
{
    const VisibleCase cases[] = {
        {"clear at the sides", bordered(16, 8, 4, 0, 5, 0), 3.0f / 16, 0.0f, 12.0f / 16, 1.0f},
        {"clear all round", bordered(16, 16, 2, 3, 1, 4), 1.0f / 16, 2.0f / 16, 1.0f, 13.0f / 16},
        {"clear one texel wide", bordered(8, 8, 1, 1, 1, 1), 0.0f, 0.0f, 1.0f, 1.0f},
        {"clear on the left only", bordered(8, 8, 3, 0, 0, 0), 0.0f, 0.0f, 1.0f, 1.0f},
        {"no clear texel", solid(4, 4, white), 0.0f, 0.0f, 1.0f, 1.0f},
        {"nothing but clear texels", solid(4, 4, transparent), 0.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const VisibleCase& c : cases) {
        SCOPED_TRACE(c.name);
        float visible[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        EXPECT_NE(loadTexture(writeTga(c.picture).c_str(), visible), 0u);
        EXPECT_FLOAT_EQ(visible[0], c.left);
        EXPECT_FLOAT_EQ(visible[1], c.top);
        EXPECT_FLOAT_EQ(visible[2], c.right);
        EXPECT_FLOAT_EQ(visible[3], c.bottom);
    }
    // A file that gives no texture shows its whole square (drawn in the plain colour).
    float visible[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    EXPECT_EQ(loadTexture("./res/images/no_such_picture.tga", visible), 0u);
    EXPECT_FLOAT_EQ(visible[0], 0.0f);
    EXPECT_FLOAT_EQ(visible[3], 1.0f);
}

}  // namespace
