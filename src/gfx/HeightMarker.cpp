#include "gfx/HeightMarker.h"

#include <GL/gl.h>

#include <cmath>

#include "gfx/Sprite.h"
#include "physics/MathHelpers.h"

HeightMarker& HeightMarker::instance()
{
    static HeightMarker* marker = new HeightMarker();
    return *marker;
}

void HeightMarker::loadSprite()
{
    sprite = Sprite::build("./res/images/arrow.tga");
}

void HeightMarker::update(float /*dt*/)
{
    // The picture points up, so the direction's angle is measured from +y.
    angle = static_cast<float>(radToDeg(std::atan2(static_cast<double>(targetY - cornerY),
                                                         static_cast<double>(targetX - cornerX))) - 90.0);
}

void HeightMarker::draw()
{
    Sprite::beginBatch();
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glLoadIdentity();
    // At depth 4 under the 90-degree view this sits 50 pixels in from the right and
    // bottom edges of the 800 x 800 window, 75 pixels across.
    glTranslatef(3.5f, -3.5f, -4.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glScalef(0.75f, 0.75f, 0.75f);
    glCallList(sprite);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    Sprite::endBatch();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
