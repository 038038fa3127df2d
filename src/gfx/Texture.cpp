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

// The bounds of the texels holding alpha above 0, gathered band by band.
struct VisibleBounds {
    int left = 0, right = -1, top = 0, bottom = -1;

    void start(int width, int height)
    {
        left = width;
        right = -1;
        top = height;
        bottom = -1;
    }

    // Rows [firstRow, firstRow + rows) of a 32-bit picture `width` wide.
    void add(const unsigned char* pixels, int width, int firstRow, int rows)
    {
        for (int y = 0; y < rows; ++y) {
            const unsigned char* row = pixels + static_cast<std::size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                if (row[4 * x + 3] == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, firstRow + y);
                bottom = std::max(bottom, firstRow + y);
            }
        }
    }

    // The visible rectangle, {left, top, right, bottom}, of a picture width x height.
    void store(int width, int height, float* visible) const
    {
        // A picture without a visible texel draws nothing wherever it is cut.
        if (right < 0)
            return;
        visibleSpan(left, right, width, &visible[0], &visible[2]);
        visibleSpan(top, bottom, height, &visible[1], &visible[3]);
    }
};

void clearGlErrors()
{
    for (int i = 0; i < maxPendingErrors && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace

namespace {

// Rows of a picture read a band at a time go straight into the texture, so the picture is
// never held whole outside GL: a full-window screen costs its 4 MiB once, not twice.
constexpr int bandRows = 64;

struct BandUpload {
    const TgaImage* image = nullptr;  // its size is known from the first band on
    bool allocated = false;
    bool failed = false;
    VisibleBounds bounds;
};

bool uploadBand(void* context, int firstRow, int rows, const std::uint8_t* rgba)
{
    auto& upload = *static_cast<BandUpload*>(context);
    const int width = upload.image->width;
    if (!upload.allocated) {
        upload.allocated = true;
        upload.bounds.start(width, upload.image->height);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, upload.image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        upload.failed = glGetError() != GL_NO_ERROR;
    }
    if (upload.failed)
        return false;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    upload.bounds.add(rgba, width, firstRow, rows);
    return true;
}

// Fills the bound texture from the picture: band by band when the file allows, whole
// otherwise. False when the picture cannot be read, is not 32-bit, or GL refuses it.
bool fillTexture(const char* name, VisibleBounds* bounds, int* width, int* height)
{
    TgaImage bands;
    BandUpload upload;
    upload.image = &bands;
    if (bands.loadBands(name, bandRows, uploadBand, &upload) || upload.allocated) {
        *bounds = upload.bounds;
        *width = bands.width;
        *height = bands.height;
        return !upload.failed && glGetError() == GL_NO_ERROR;
    }

    TgaImage image;
    if (!image.load(name) || image.bitsPerPixel != 32)
        return false;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels);
    if (glGetError() != GL_NO_ERROR)
        return false;
    bounds->start(image.width, image.height);
    bounds->add(image.pixels, image.width, 0, image.height);
    *width = image.width;
    *height = image.height;
    return true;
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
    VisibleBounds bounds;
    int width = 0;
    int height = 0;
    const bool uploaded = fillTexture(name, &bounds, &width, &height);

    // A picture that cannot be read, or a texture the driver refused (too large, out of
    // memory), would draw as garbage or white; name 0 makes the sprite a plain quad.
    if (!uploaded) {
        clearGlErrors();
        glDeleteTextures(1, &texture);
        return 0;
    }
    if (visible)
        bounds.store(width, height, visible);
    return texture;
}
