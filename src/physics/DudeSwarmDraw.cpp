// Drawing and sprites of the free balls and the selector.
#include <GL/gl.h>

#include <cmath>

#include "app/Game.h"
#include "gfx/Sprite.h"
#include "physics/DudeSwarm.h"
#include "physics/MassDude.h"

void DudeSwarm::loadSprites(EntityList<Mass>& masses, EntityList<Spring>& springs)
{
    MassDude::masses = &masses;
    MassDude::springs = &springs;
    dudeSprite = Sprite::build("./res/images/mass_massdude.tga");
    selectorSprite = Sprite::build("./res/images/selector.tga");
}

void MassDude::draw()
{
    if (hidden)
        return;
    glColor4f(tint, tint, tint, opacity);
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    // Taller and narrower by the same factor, so the ball keeps its area.
    glScalef(2.0f * radius * scale / stretch, 2.0f * radius * scale * stretch, 1.0f);
    glCallList(sprite);
    glPopMatrix();
}

void DudeSwarm::draw()
{
    Sprite::beginBatch();
    for (MassDude* ball : dudes)
        ball->draw();
    if (selected) {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glPushMatrix();
        glTranslatef(selected->x, selected->y, 0.0f);
        glScalef(5.0f * selected->radius, 5.0f * selected->radius, 1.0f);
        // The frame time is a double; the spin is summed at that precision, then kept as a float.
        selectorAngle = static_cast<float>(selectorAngle + selectorSpin * Game::instance().getDt());
        glRotatef(selectorAngle, 0.0f, 0.0f, 1.0f);
        glCallList(selectorSprite);
        glPopMatrix();
    }
    Sprite::endBatch();
}
