#include "text/Popup.h"

#include <GL/gl.h>

#include <cmath>

#include "text/Font.h"

namespace {

constexpr float fullTurn = 360.0f;    // degrees the text spins while it grows
constexpr float wobbleRate = 10.0f;   // radians of the wobble per second
constexpr double pixelSize = 0.01;    // world units of one glyph pixel at scale 1

}  // namespace

void Popup::update(float dt)
{
    // The look comes from the time before this frame, so a new popup starts invisible.
    switch (phase) {
    case Grow: {
        const float r = timer / growTime;
        scale = r;
        angle = fullTurn * r;
        alpha = r;
        if (timer >= growTime) {
            phase = Wobble;
            timer = 0.0f;
        }
        break;
    }
    case Wobble:
        alpha = 1.0f;
        scale = (std::sin(wobbleRate * timer) * 0.25f + 2.0f) * 0.5f;
        if (timer >= wobbleTime) {
            phase = Fade;
            timer = 0.0f;
        }
        break;
    case Fade: {
        const float v = 1.0f - timer / fadeTime;
        scale = v;
        alpha = v;
        if (timer >= fadeTime) {
            phase = Done;
            timer = 0.0f;
        }
        break;
    }
    default:
        break;
    }
    timer += dt;
}

void Popup::draw() const
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glColor4f(0.0f, 0.0f, 0.0f, alpha);
    const float s = static_cast<float>(scale * pixelSize);
    glScalef(s, s, s);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    // The text was formatted when the popup was made; a '%' in it is just a glyph now.
    Font::instance().printWorld("%s", text);
    glPopMatrix();
}
