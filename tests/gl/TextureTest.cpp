// Turning picture files into textures in a real OpenGL context.
#include "gfx/Texture.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <string>

#include "GlHelpers.h"
#include "TgaFiles.h"

namespace {

using namespace tgafile;

// A 32-bit 2 x 2 picture stored bottom row first: red, green on top; blue, white below.
Bytes redGreenOverBlueWhite()
{
    const Bytes bottomRow = {255, 0, 0, 255, 255, 255, 255, 255};  // blue, white (BGRA)
    const Bytes topRow = {0, 0, 255, 255, 0, 255, 0, 255};          // red, green
    Bytes body = bottomRow;
    body.insert(body.end(), topRow.begin(), topRow.end());
    return tga(Header().width(2).height(2).descriptor(bottomFirst), body);
}

GLint boundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

GLint textureParameter(GLenum which)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
    return value;
}

GLint levelParameter(GLint level, GLenum which)
{
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, which, &value);
    return value;
}

struct NameCase {
    const char* what;
    std::string path;
    bool givesTexture;
};

TEST(TextureTest, AcceptsOnlyReadable32BitTgaFiles)
{
    const Bytes picture = redGreenOverBlueWhite();
    const Bytes grey = tga(Header().type(3).depth(8).width(2).height(1), {1, 2});
    const NameCase cases[] = {
        {"lower-case .tga", writeTemp(picture, ".tga"), true},
        {".TGA in capitals", writeTemp(picture, ".TGA"), true},
        {"mixed case .TgA", writeTemp(picture, ".TgA"), true},
        {".tga.bak: only the last dot counts", writeTemp(picture, ".tga.bak"), false},
        {"no dot at all", writeTemp(picture, ""), false},
        {"another extension", writeTemp(picture, ".png"), false},
        {"8-bit picture", writeTemp(grey, ".tga"), false},
        {"missing file", testing::TempDir() + "quorbel_missing.tga", false},
        {"unsupported type", writeTemp(tga(Header().type(1).depth(8)), ".tga"), false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        glBindTexture(GL_TEXTURE_2D, 0);
        const unsigned texture = loadTexture(c.path.c_str());
        EXPECT_EQ(texture != 0, c.givesTexture);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        if (texture != 0) {
            EXPECT_EQ(boundTexture(), GLint(texture));
        }
    }
}

TEST(TextureTest, LeavesTextureBoundWithItsParameters)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const unsigned texture = loadTexture(writeTemp(redGreenOverBlueWhite()).c_str());
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(boundTexture(), GLint(texture));

    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 1);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), 2);
    // No mipmaps: level 1 was never given an image.
    EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 0);

    // Every call makes a texture of its own, even for the same file.
    const unsigned again = loadTexture(writeTemp(redGreenOverBlueWhite()).c_str());
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, texture);
}

// A side the driver will not take: the texture is deleted, 0 comes back and no error is
// left for whoever asks next.
TEST(TextureTest, RefusedUploadGivesZeroAndNoPendingError)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize >= 8192)
        GTEST_SKIP() << "GL_MAX_TEXTURE_SIZE is " << maxSize << ", no larger picture gets past the reader";

    glBindTexture(GL_TEXTURE_2D, 0);
    const unsigned texture = loadTexture(writeTemp(tga(Header().width(maxSize + 1).height(1))).c_str());
    EXPECT_EQ(texture, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(boundTexture(), 0);
}

// An upload the driver rejects for another reason: with a pixel-unpack buffer bound
// that is far too small, glTexImage2D raises GL_INVALID_OPERATION. The same mending
// path applies: no texture, nothing pending, nothing left bound.
TEST(TextureTest, UploadErrorGivesZeroAndNoPendingError)
{
    GLuint tooSmall = 0;
    glGenBuffers(1, &tooSmall);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, tooSmall);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, 4, nullptr, GL_STATIC_DRAW);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const unsigned texture = loadTexture(writeTemp(redGreenOverBlueWhite()).c_str());
    EXPECT_EQ(texture, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(boundTexture(), 0);

    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glDeleteBuffers(1, &tooSmall);
}

// An error some earlier call left behind is not taken for a failed upload.
TEST(TextureTest, EarlierPendingErrorDoesNotFailTheUpload)
{
    glEnable(GL_RGBA);  // not a capability: GL_INVALID_ENUM stays pending
    const unsigned texture = loadTexture(writeTemp(redGreenOverBlueWhite()).c_str());
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Draws the 2 x 2 picture over the whole window the way sprites map it (t = 0 along the
// top edge) and reads back each quarter: the picture's top row must be on top.
TEST(TextureTest, TopRowOfThePictureIsDrawnOnTop)
{
    const unsigned texture = loadTexture(writeTemp(redGreenOverBlueWhite()).c_str());
    ASSERT_NE(texture, 0u);

    glViewport(0, 0, 800, 800);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 1.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glFinish();

    // glReadPixels counts rows from the bottom of the window.
    EXPECT_TRUE(testgl::near(testgl::pixel(200, 600), 255, 0, 0)) << "top left should be red";
    EXPECT_TRUE(testgl::near(testgl::pixel(600, 600), 0, 255, 0)) << "top right should be green";
    EXPECT_TRUE(testgl::near(testgl::pixel(200, 200), 0, 0, 255)) << "bottom left should be blue";
    EXPECT_TRUE(testgl::near(testgl::pixel(600, 200), 255, 255, 255)) << "bottom right should be white";
}

}  // namespace
