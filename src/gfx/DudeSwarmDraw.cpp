// Drawing and sprites of the free balls and the selector.
#include <GL/gl.h>

#include <cmath>

#include "app/Game.h"
#include "gfx/Sprite.h"
#include "gfx/SpriteBatch.h"
#include "physics/DudeSwarm.h"
#include "physics/MassDude.h"

void DudeSwarm::loadSprites()
{
    dudeSprite = Sprite::build("./res/images/mass_massdude.tga");
    selectorSprite = Sprite::build("./res/images/selector.tga");
    for (MassDude* ball : dudes)
        ball->setSprite(dudeSprite);
}

void MassDude::draw()
{
    glEnable(GL_TEXTURE_2D);
    SpriteBatch batch;
    drawIn(batch);
}

void MassDude::drawIn(SpriteBatch& batch)
{
    if (hidden)
        return;
    const float colour[4] = {tint, tint, tint, opacity};
    // Taller and narrower by the same factor, so the ball keeps its area.
    batch.add(sprite, colour, x, y, 2.0f * radius * scale / stretch, 2.0f * radius * scale * stretch);
}

void DudeSwarm::draw()
{
    Sprite::beginBatch();
    SpriteBatch batch;
    for (MassDude* ball : dudes)
        ball->drawIn(batch);
    batch.finish();
    if (selected) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glPushMatrix();
        glTranslatef(selected->x, selected->y, 0.0f);
        glScalef(5.0f * selected->radius, 5.0f * selected->radius, 1.0f);
        // The frame time is a double; the spin is summed at that precision, then kept as a
        // float. A paused game stands still, the ring with it.
        const double spinTime = gamePaused ? 0.0 : Game::instance().getDt();
        selectorAngle = static_cast<float>(selectorAngle + selectorSpin * spinTime);
        glRotatef(selectorAngle, 0.0f, 0.0f, 1.0f);
        glCallList(selectorSprite);
        glPopMatrix();
    }
    Sprite::endBatch();
}
