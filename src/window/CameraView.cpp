// The camera as the window shows it: the viewport, the projection and the view transform.
#include <GL/freeglut.h>
#include <GL/glu.h>

#include "app/Camera.h"
#include "window/Viewport.h"

void Camera::reshape(int width, int height)
{
    // Whatever the window's size, the game sees 800 x 800 units drawn into the square.
    Viewport& viewport = Viewport::instance();
    const int askFor = viewport.resize(width, height);
    windowWidth = windowSize;
    windowHeight = windowSize;
    viewport.applyViewport();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovY, 1.0, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    apply();
    if (askFor > 0)
        glutReshapeWindow(askFor, askFor);
}

void Camera::apply()
{
    glLoadIdentity();
    glTranslatef(static_cast<float>(offsetX), static_cast<float>(offsetY), static_cast<float>(offsetZ));
}
