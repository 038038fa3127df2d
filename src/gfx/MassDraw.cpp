// Drawing of a tower mass: kept apart from the physics so that it alone needs OpenGL.
#include <GL/gl.h>

#include "gfx/SpriteBatch.h"
#include "physics/Mass.h"

void Mass::draw()
{
    glEnable(GL_TEXTURE_2D);
    SpriteBatch batch;
    drawIn(batch);
}

void Mass::drawIn(SpriteBatch& batch)
{
    if (hidden)
        return;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    batch.add(sprite, black, x, y, 2.0f * radius, 2.0f * radius);
}
