#pragma once

// The game's GL state and camera in the test window, small pictures written as TGA files
// to build sprites from, and read-back helpers in world terms.

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GlHelpers.h"
#include "PlayHelpers.h"
#include "TgaFiles.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "gfx/Sprite.h"

namespace drawtest {

// A window of the test's size: reshapeTo asks GLUT for it and lets GLUT handle window
// events until the reshape callback has reported it, or gives up.
struct WindowSize {
    int width = 0;   // as GLUT last reported it through the reshape callback
    int height = 0;
};

inline WindowSize& reportedSize()
{
    static WindowSize size;
    return size;
}

inline void recordReshape(int width, int height)
{
    reportedSize() = {width, height};
}

inline void drawNothing() {}

inline bool waitForSize(int width, int height)
{
    for (int i = 0; i < 500; ++i) {
        glutMainLoopEvent();
        if (reportedSize().width == width && reportedSize().height == height)
            return true;
        usleep(2000);
    }
    return false;
}

constexpr int side = 800;  // the test window, pixels

// The game's clear colour, 0 / 118 / 163 in bytes.
constexpr int skyR = 0;
constexpr int skyG = 118;
constexpr int skyB = 163;

struct Rgba {
    std::uint8_t r, g, b, a;
};

inline constexpr Rgba white{255, 255, 255, 255};
inline constexpr Rgba transparent{255, 255, 255, 0};

// A picture in memory, row 0 at the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> texels;

    Rgba& at(int x, int y) { return texels[static_cast<size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }
};

inline Picture solid(int width, int height, Rgba colour)
{
    return Picture{width, height, std::vector<Rgba>(static_cast<size_t>(width) * height, colour)};
}

// Upper half `upper`, lower half `lower`: marks where the picture's top edge went.
inline Picture halves(int width, int height, Rgba upper, Rgba lower)
{
    Picture p = solid(width, height, lower);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x)
            p.at(x, y) = upper;
    return p;
}

// A 32-bit uncompressed TGA file of the picture, stored in either row order.
inline std::string writeTga(const Picture& p, bool topRowFirst = true)
{
    tgafile::Bytes body;
    for (int row = 0; row < p.height; ++row) {
        const int y = topRowFirst ? row : p.height - 1 - row;
        for (int x = 0; x < p.width; ++x) {
            const Rgba& c = p.at(x, y);
            body.insert(body.end(), {c.b, c.g, c.r, c.a});
        }
    }
    const auto header = tgafile::Header().width(p.width).height(p.height).descriptor(
        topRowFirst ? tgafile::topFirst : tgafile::bottomFirst);
    return tgafile::writeTemp(tgafile::tga(header, body));
}

inline int sprite(const Picture& p, bool topRowFirst = true)
{
    return Sprite::build(writeTga(p, topRowFirst).c_str());
}

// The back buffer read once, with pixel and span queries; (x, y) from the lower left.
class Frame {
public:
    Frame() : rgba_(testgl::frame(side, side)) {}

    std::array<int, 4> at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * side + x) * 4;
        return {rgba_[i], rgba_[i + 1], rgba_[i + 2], rgba_[i + 3]};
    }
    bool isSky(int x, int y) const { return testgl::near(at(x, y), skyR, skyG, skyB); }

    // First and last pixel of a row or column that is not sky; -1 when all of it is.
    struct Span {
        int first = -1;
        int last = -1;
        int length() const { return first < 0 ? 0 : last - first + 1; }
        double centre() const { return (first + last + 1) * 0.5; }
    };
    Span row(int y) const { return span([&](int i) { return isSky(i, y); }); }
    Span column(int x) const { return span([&](int i) { return isSky(x, i); }); }

    int skyPixels() const
    {
        int n = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                n += isSky(x, y) ? 1 : 0;
        return n;
    }

private:
    template <class IsSky>
    static Span span(IsSky isSky)
    {
        Span s;
        for (int i = 0; i < side; ++i) {
            if (isSky(i))
                continue;
            if (s.first < 0)
                s.first = i;
            s.last = i;
        }
        return s;
    }

    std::vector<std::uint8_t> rgba_;
};

// Every case starts from what the game has after start-up and the first reshape: its GL
// state, the camera's projection and its starting view (the world from x -5 to 5 and y 0
// to 10 over the window, 80 pixels a meter), white colour and a cleared frame.
class GameView : public testing::Test {
protected:
    void SetUp() override
    {
        Game::initGlState();
        testplay::freshCamera();
        Camera::instance().reshape(side, side);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

    // Puts the camera over (x, y), `distance` meters in front of the plane, and loads the
    // view as a play frame does.
    static void look(double x, double y, double distance)
    {
        Camera& camera = Camera::instance();
        camera.offsetX = -x;
        camera.offsetY = -y;
        camera.offsetZ = -distance;
        camera.apply();
    }

    // Window position of a world point under the current matrices: x, y in pixels from
    // the lower left, z the window depth.
    static std::array<double, 3> project(double x, double y, double z = 0.0)
    {
        GLdouble model[16];
        GLdouble projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::array<double, 3> w{};
        gluProject(x, y, z, model, projection, viewport, &w[0], &w[1], &w[2]);
        return w;
    }

    // The pixel under a world point of the plane z.
    static std::array<int, 4> pixelAt(const Frame& frame, double x, double y, double z = 0.0)
    {
        const auto w = project(x, y, z);
        const int px = static_cast<int>(w[0]);
        const int py = static_cast<int>(w[1]);
        if (w[0] < 0.0 || w[1] < 0.0 || px >= side || py >= side) {
            ADD_FAILURE() << "(" << x << ", " << y << ", " << z << ") lies outside the window";
            return {-1, -1, -1, -1};
        }
        return frame.at(px, py);
    }
    static bool skyAt(const Frame& frame, double x, double y, double z = 0.0)
    {
        return testgl::near(pixelAt(frame, x, y, z), skyR, skyG, skyB);
    }

    static std::array<float, 4> currentColour()
    {
        std::array<float, 4> c{};
        glGetFloatv(GL_CURRENT_COLOR, c.data());
        return c;
    }

    // One integer of GL state.
    static GLint glInt(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    static int modelviewDepth() { return glInt(GL_MODELVIEW_STACK_DEPTH); }
};

}  // namespace drawtest
