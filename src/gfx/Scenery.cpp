#include "gfx/Scenery.h"

#include <GL/gl.h>

#include <cmath>

#include "app/Camera.h"
#include "gfx/Sprite.h"

namespace {

// The seven fixed clouds: x, y, z, width, height, opacity. The first two sit just behind
// the tower plane (and in front of the backdrop), the rest float in front of it.
const float cloudTable[Scenery::cloudCount][6] = {
    {-2.5f, 3.0f, -0.001f, 2.0f, 0.5f, 0.15f},
    {3.5f, 6.5f, -0.001f, 5.0f, 1.0f, 0.16f},
    {2.5f, 15.5f, 1.6f, 4.0f, 2.0f, 0.26f},
    {-1.5f, 13.5f, 3.0f, 8.0f, 3.0f, 0.26f},
    {-3.5f, 23.5f, 1.6f, 8.0f, 2.0f, 0.26f},
    {3.5f, 25.5f, 3.6f, 8.0f, 2.0f, 0.46f},
    {-4.5f, 8.0f, 1.6f, 8.0f, 2.0f, 0.36f},
};

const double backdropDepth = -0.002;  // behind the far clouds and the tower

}  // namespace

Scenery& Scenery::instance()
{
    static Scenery* scenery = new Scenery();
    return *scenery;
}

void Scenery::load()
{
    unsigned texture = 0;
    backdropSprite = Sprite::build("./res/images/background.tga", &texture);
    backdropTexture = static_cast<int>(texture);
    titleSprite = Sprite::build("./res/images/titlescreen.tga");
    instructionsSprite = Sprite::build("./res/images/instructions.tga");
    cloudSprite = Sprite::build("./res/images/cloud01.tga");
}

void Scenery::setBounds(double newTop, double newRight, double newBottom, double newLeft)
{
    top = newTop;
    right = newRight;
    bottom = newBottom;
    left = newLeft;
    initClouds();
}

void Scenery::initClouds()
{
    for (int i = 0; i < cloudCount; ++i) {
        const float* row = cloudTable[i];
        clouds[i] = Cloud{row[0], row[1], row[2], row[3], row[4], row[5], cloudSprite};
    }
}

void Scenery::drawBackdrop()
{
    Sprite::beginBatch();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslatef(static_cast<float>((right + left) * 0.5), static_cast<float>((bottom + top) * 0.5),
                 static_cast<float>(backdropDepth));
    glScalef(static_cast<float>(std::fabs(left - right)), static_cast<float>(std::fabs(top - bottom)),
             1.0f);
    glCallList(backdropSprite);
    glPopMatrix();
    Sprite::endBatch();
    glColor3f(1.0f, 1.0f, 1.0f);
}

void Scenery::drawClouds()
{
    Sprite::beginBatch();
    for (const Cloud& cloud : clouds) {
        glPushMatrix();
        glColor4f(1.0f, 1.0f, 1.0f, cloud.opacity);
        glTranslatef(cloud.x, cloud.y, cloud.z);
        glScalef(cloud.width, cloud.height, 1.0f);
        glCallList(cloud.sprite);
        glPopMatrix();
    }
    Sprite::endBatch();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void Scenery::drawTitle()
{
    drawScreen(titleSprite);
}

void Scenery::drawInstructions()
{
    drawScreen(instructionsSprite);
}

void Scenery::drawScreen(int screenSprite)
{
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Under the starting view a square of side 2h standing on the ground fills the window.
    const double h = Camera::instance().halfExtent();
    glTranslatef(0.0f, static_cast<float>(h), 0.0f);
    glScalef(static_cast<float>(2.0 * h), static_cast<float>(2.0 * h), 1.0f);
    glCallList(screenSprite);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
