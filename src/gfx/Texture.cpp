#include "gfx/Texture.h"

#include <GL/gl.h>

#include <strings.h>

#include <algorithm>
#include <cstddef>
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

// The texel range [first, last] along one side holding alpha above 0, widened by one
// texel, as texture coordinates; the whole side unless its two end lines are transparent.
void visibleSpan(int first, int last, int size, float* low, float* high)
{
    *low = 0.0f;
    *high = 1.0f;
    if (first < 1 || last > size - 2 || first > last)
        return;
    *low = static_cast<float>(first - 1) / static_cast<float>(size);
    *high = static_cast<float>(last + 2) / static_cast<float>(size);
}

// The visible rectangle of a 32-bit picture, {left, top, right, bottom}.
void findVisible(const TgaImage& image, float* visible)
{
    int left = image.width;
    int right = -1;
    int top = image.height;
    int bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = image.pixels + static_cast<std::size_t>(y) * image.width * 4;
        for (int x = 0; x < image.width; ++x) {
            if (row[4 * x + 3] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // A picture without a visible texel draws nothing wherever it is cut.
    if (right < 0)
        return;
    visibleSpan(left, right, image.width, &visible[0], &visible[2]);
    visibleSpan(top, bottom, image.height, &visible[1], &visible[3]);
}

void clearGlErrors()
{
    for (int i = 0; i < maxPendingErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

unsigned loadTexture(const char* name, float* visible)
{
    if (visible) {
        visible[0] = 0.0f;
        visible[1] = 0.0f;
        visible[2] = 1.0f;
        visible[3] = 1.0f;
    }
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
    if (uploaded && visible)
        findVisible(image, visible);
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
