#include "window/Viewport.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>

#include "window/DesktopWindow.h"

namespace {

// The bars beside the square: a plain dark grey that does not compete with the sky.
const GLfloat barColour[4] = {0.08f, 0.08f, 0.08f, 1.0f};

}  // namespace

Viewport& Viewport::instance()
{
    static Viewport* viewport = new Viewport();
    return *viewport;
}

Viewport::Square Viewport::squareFor(int width, int height)
{
    Square s;
    s.side = std::max(0, std::min(width, height));
    s.left = std::max(0, (width - s.side) / 2);
    s.top = std::max(0, (height - s.side) / 2);
    return s;
}

int Viewport::toGameUnits(int pixel, int start, int side)
{
    // Before the window has a size there is no square: the pixel passes unchanged.
    if (side <= 0)
        return pixel;
    const double units = static_cast<double>(pixel - start) * gameSide / side;
    return static_cast<int>(std::lround(std::clamp(units, 0.0, static_cast<double>(gameSide))));
}

int Viewport::resize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    square = squareFor(width, height);
    if (width == wantedSide && height == wantedSide) {
        refusedWidth = 0;
        refusedHeight = 0;
        return 0;
    }
    // A fullscreen window keeps the screen's size; a request would end the full screen.
    if (fullscreen || (width == refusedWidth && height == refusedHeight))
        return 0;
    refusedWidth = width;
    refusedHeight = height;
    return wantedSide;
}

void Viewport::applyViewport() const
{
    // GL counts rows from the bottom of the window.
    glViewport(square.left, height - square.top - square.side, square.side, square.side);
}

void Viewport::clear() const
{
    if (!hasBars()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    GLfloat sky[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, sky);
    glClearColor(barColour[0], barColour[1], barColour[2], barColour[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(sky[0], sky[1], sky[2], sky[3]);
    glEnable(GL_SCISSOR_TEST);
    glScissor(square.left, height - square.top - square.side, square.side, square.side);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

int Viewport::gameX(int x) const
{
    return toGameUnits(x, square.left, square.side);
}

int Viewport::gameY(int y) const
{
    return toGameUnits(y, square.top, square.side);
}

void Viewport::setDesktop(bool isManaged, int x, int y)
{
    managed = isManaged;
    restoreX = x;
    restoreY = y;
}

void Viewport::toggleFullscreen()
{
    if (!fullscreen) {
        // Before the first reshape the window has the size it was created with.
        restoreWidth = width > 0 ? width : wantedSide;
        restoreHeight = height > 0 ? height : wantedSide;
        fullscreen = true;
        if (managed) {
            glutFullScreen();
            return;
        }
        // No manager to ask: GLUT's own way puts the window off the screen's corner, so
        // the window is moved there and given the screen's size.
        if (width > 0)
            DesktopWindow::windowCorner(restoreX, restoreY);
        glutPositionWindow(0, 0);
        glutReshapeWindow(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
        return;
    }
    fullscreen = false;
    if (!managed) {
        refusedWidth = width;
        refusedHeight = height;
        glutPositionWindow(restoreX, restoreY);
        glutReshapeWindow(restoreWidth, restoreHeight);
        return;
    }
    glutLeaveFullScreen();
    // X window managers seldom give the old size back by themselves. The screen-sized
    // reshape that may come first is not answered, so this request stays the last one.
    refusedWidth = width;
    refusedHeight = height;
    glutReshapeWindow(restoreWidth, restoreHeight);
}
