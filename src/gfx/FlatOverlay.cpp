/*
 * The constructor saves the enable, colour and transform state, sets up flat blended drawing and
 * pushes both matrices. The destructor pops them in reverse order, so overlays must nest like a
 * stack.
 */
#include "gfx/FlatOverlay.h"

#include <GL/gl.h>
#include <GL/glu.h>

FlatOverlay::FlatOverlay(float side)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // With side 800, (0, 0) is the lower-left pixel and (800, 800) the upper-right.
    gluOrtho2D(0.0, side, 0.0, side);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

FlatOverlay::~FlatOverlay()
{
    // The mode is still modelview here, so this pops the modelview matrix first.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // The matrix mode comes back with the transform bit.
    glPopAttrib();
}

void FlatOverlay::rectangle(float left, float bottom, float right, float top)
{
    glBegin(GL_QUADS);
    glVertex2f(left, bottom);
    glVertex2f(right, bottom);
    glVertex2f(right, top);
    glVertex2f(left, top);
    glEnd();
}
