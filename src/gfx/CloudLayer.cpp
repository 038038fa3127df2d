#include "gfx/CloudLayer.h"

#include <GL/gl.h>

#include "gfx/Scenery.h"
#include "gfx/Sprite.h"

namespace {

const int bandCount = 10;         // bands at baseY, baseY + 10, ..., baseY + 90
const float bandSpacing = 10.0f;  // meters between bands
const float bandWidth = 12.0f;    // meters
const float bandHeight = 0.75f;   // meters
const float bandDepth = 0.01f;    // just in front of the tower plane

}  // namespace

CloudLayer& CloudLayer::instance()
{
    static CloudLayer* layer = new CloudLayer();
    return *layer;
}

void CloudLayer::loadSprite()
{
    // The bands are the scenery's cloud picture: read and uploaded once for both.
    const int scenery = Scenery::instance().cloudSprite;
    sprite = scenery != 0 ? scenery : Sprite::build("./res/images/cloud01.tga");
}

void CloudLayer::draw()
{
    Sprite::beginBatch();
    glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
    glEnable(GL_TEXTURE_2D);
    // The lowest band is drawn twice, so it looks denser than the ones above it.
    drawBand(baseY);
    for (int i = 0; i < bandCount; ++i)
        drawBand(baseY + bandSpacing * static_cast<float>(i));
    Sprite::endBatch();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void CloudLayer::drawBand(float bandY)
{
    glPushMatrix();
    glTranslatef(0.0f, bandY, bandDepth);
    glScalef(bandWidth, bandHeight, 1.0f);
    glCallList(sprite);
    glPopMatrix();
}
