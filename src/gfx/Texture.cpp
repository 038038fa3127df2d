#include "gfx/Texture.h"

#include <GL/gl.h>

#include <strings.h>

#include <cstring>

#include "gfx/TgaImage.h"

namespace {

// GL keeps a handful of error flags; reading them all clears what is pending, and the
// bound keeps a context that answers oddly from holding us here.
constexpr int maxPendingErrors = 32;

// Only the text from the last "." counts, so "sky.tga.bak" is not a picture.
bool hasTgaExtension(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot && strcasecmp(dot, ".tga") == 0;
}

void clearGlErrors()
{
    for (int i = 0; i < maxPendingErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

unsigned loadTexture(const char* name)
{
    if (!name || !hasTgaExtension(name))
        return 0;
    TgaImage image;
    if (!image.load(name) || image.bitsPerPixel != 32) {
        image.releasePixels();
        return 0;
    }

    // Rows of any width are packed tightly; the font's glyph upload relies on this too.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    clearGlErrors();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Row 0 of the picture is its top row and becomes t = 0; sprite quads put t = 0 at
    // their top edge, so pictures appear upright.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels);
    const bool uploaded = glGetError() == GL_NO_ERROR;
    image.releasePixels();

    // A texture the driver refused (too large, out of memory) would draw as garbage or
    // white; name 0 makes the sprite a plain quad instead.
    if (!uploaded) {
        clearGlErrors();
        glDeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}
