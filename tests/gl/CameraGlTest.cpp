// The camera's projection and the game's GL state on a real window: reshapes, the
// perspective and the clear colour.
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>

#include "DrawFixture.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "window/Viewport.h"

namespace {

using namespace drawtest;

using Matrix = std::array<GLdouble, 16>;

Matrix matrix(GLenum which)
{
    Matrix m{};
    glGetDoublev(which, m.data());
    return m;
}

std::array<GLint, 4> viewport()
{
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}


class CameraGlTest : public GameView {};

// Any size other than 800 x 800 draws the view into the largest centred square, with the
// same perspective and view as at 800 x 800, and asks for 800 x 800 again.
TEST_F(CameraGlTest, OtherSizeDrawsInTheCentredSquareAndAsksFor800By800)
{
    glutReshapeFunc(recordReshape);
    glutDisplayFunc(drawNothing);
    glutReshapeWindow(640, 480);
    ASSERT_TRUE(waitForSize(640, 480)) << "the window did not take the test's size";
    const Matrix projectionBefore = matrix(GL_PROJECTION_MATRIX);
    const Matrix viewBefore = matrix(GL_MODELVIEW_MATRIX);

    Camera::instance().reshape(640, 480);

    EXPECT_EQ(viewport(), (std::array<GLint, 4>{80, 0, 480, 480}));
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projectionBefore);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), viewBefore);
    EXPECT_EQ(Camera::instance().windowWidth, side);
    EXPECT_EQ(Camera::instance().windowHeight, side);
    EXPECT_TRUE(waitForSize(side, side)) << "no request for 800 x 800";
    Camera::instance().reshape(side, side);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, side, side}));
}

// A window taller than wide: the bars above and below are cleared dark, the square in the
// sky's clear colour, and the depth buffer everywhere.
TEST_F(CameraGlTest, ClearPaintsTheBarsDarkAndTheSquareInTheClearColour)
{
    glutReshapeFunc(recordReshape);
    glutDisplayFunc(drawNothing);
    glutReshapeWindow(400, 700);
    ASSERT_TRUE(waitForSize(400, 700)) << "the window did not take the test's size";
    Camera::instance().reshape(400, 700);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.4627451f, 0.6392157f, 0.0f);

    Viewport::instance().clear();
    glFinish();

    auto pixel = [](int x, int y) {
        std::array<GLubyte, 4> p{};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    GLfloat depth = 0.0f;
    glReadPixels(200, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // The square is rows 150..549 counted from the bottom.
    const std::array<int, 3> sky{0, 118, 163};
    for (int y : {150, 350, 549})
        EXPECT_EQ(pixel(200, y), sky) << "row " << y;
    for (int y : {0, 149, 550, 699}) {
        const auto bar = pixel(200, y);
        EXPECT_LT(bar[0] + bar[1] + bar[2], 3 * 40) << "row " << y;
    }
    EXPECT_FLOAT_EQ(depth, 1.0f);
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    EXPECT_FLOAT_EQ(clearColour[1], 0.4627451f) << "the clear colour is left as it was";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    glutReshapeWindow(side, side);
    EXPECT_TRUE(waitForSize(side, side));
    Camera::instance().reshape(side, side);
}

// At 800 x 800 the reshape rebuilds everything: the whole window, a 90-degree perspective
// of aspect 1 from the near plane to 200 meters, and the camera's view.
TEST_F(CameraGlTest, ReshapeAt800SetsViewportPerspectiveAndView)
{
    glViewport(10, 20, 30, 40);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Camera& camera = Camera::instance();
    camera.offsetX = 1.5;
    camera.offsetY = -2.0;
    camera.offsetZ = -7.0;

    camera.reshape(side, side);

    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, side, side}));
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(camera.windowWidth, side);
    EXPECT_EQ(camera.windowHeight, side);

    // gluPerspective(90, 1, near, 200): cot 45 = 1 on the diagonal.
    const double n = Camera::nearPlane;
    const double f = Camera::farPlane;
    EXPECT_EQ(f, 200.0);
    const Matrix expected{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0, 2 * f * n / (n - f), 0};
    const Matrix projection = matrix(GL_PROJECTION_MATRIX);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection[i], expected[i], 1e-6 * (1 + std::fabs(expected[i]))) << "element " << i;

    const Matrix view = matrix(GL_MODELVIEW_MATRIX);
    EXPECT_EQ(view[12], 1.5);
    EXPECT_EQ(view[13], -2.0);
    EXPECT_EQ(view[14], -7.0);
    EXPECT_EQ(view[0], 1.0);
    EXPECT_EQ(view[5], 1.0);
    EXPECT_EQ(view[10], 1.0);
}

// After the game's GL set-up a cleared frame is the sky colour 0 / 118 / 163, and the
// state the scene relies on is in place.
TEST_F(CameraGlTest, GameGlStateClearsToTheSky)
{
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
    Game::initGlState();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Frame frame;
    for (const auto& p : {frame.at(0, 0), frame.at(400, 400), frame.at(799, 799)}) {
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[1], 118);
        EXPECT_EQ(p[2], 163);
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(glInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(glInt(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(glInt(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(glInt(GL_SHADE_MODEL), GL_FLAT);
}

}  // namespace
