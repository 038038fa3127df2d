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

const char* const titlePath = "./res/images/titlescreen.tga";
const char* const instructionsPath = "./res/images/instructions.tga";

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
    // The two screens, 4 MiB each once uploaded, are read when first shown.
    cloudSprite = Sprite::build("./res/images/cloud01.tga");
    // Clouds placed before the picture was read take its sprite now.
    initClouds();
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
    // The backdrop is opaque and lies behind everything else, so it needs neither
    // blending, nor the alpha test, nor the depth buffer: whatever is drawn later is nearer
    // and passes the depth test against the cleared depth as it would against the
    // backdrop's. Drawn so, llvmpipe fills it as an opaque picture, tile by tile over the
    // cleared ones, at a fraction of a blended, depth-tested fill, with the same pixels.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslatef(static_cast<float>((right + left) * 0.5), static_cast<float>((bottom + top) * 0.5),
                 static_cast<float>(backdropDepth));
    glScalef(static_cast<float>(std::fabs(left - right)), static_cast<float>(std::fabs(top - bottom)),
             1.0f);
    glCallList(backdropSprite);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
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
    if (titleSprite == 0)
        titleSprite = Sprite::build(titlePath);
    drawScreen(titleSprite);
}

void Scenery::drawInstructions()
{
    if (instructionsSprite == 0)
        instructionsSprite = Sprite::build(instructionsPath);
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
