#pragma once

// Small helpers for tests that draw into the test window and read the pixels back.

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace testgl {

// RGBA of one window pixel; (x, y) from the window's lower-left corner, as OpenGL reads.
inline std::array<int, 4> pixel(int x, int y)
{
    std::uint8_t rgba[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The whole back buffer of a w x h window, rows from the bottom up, 4 bytes a pixel.
inline std::vector<std::uint8_t> frame(int w, int h)
{
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// True when every channel of a is within tolerance of b (alpha ignored).
inline bool near(const std::array<int, 4>& a, int r, int g, int b, int tolerance = 3)
{
    auto close = [tolerance](int u, int v) { return u - v <= tolerance && v - u <= tolerance; };
    return close(a[0], r) && close(a[1], g) && close(a[2], b);
}

}  // namespace testgl
