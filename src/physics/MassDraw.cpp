// Drawing of a tower mass: kept apart from the physics so that it alone needs OpenGL.
#include <GL/gl.h>

#include "physics/Mass.h"

void Mass::draw()
{
    if (hidden)
        return;
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glScalef(2.0f * radius, 2.0f * radius, 1.0f);
    glCallList(sprite);
    glPopMatrix();
}
