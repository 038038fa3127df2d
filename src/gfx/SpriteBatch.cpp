#include "gfx/SpriteBatch.h"

#include <GL/gl.h>

#include <cmath>

#include "gfx/Sprite.h"

namespace {

const double degreesToRadians = M_PI / 180.0;

}  // namespace

void SpriteBatch::add(int list, const float* rgba, float x, float y, float sx, float sy)
{
    if (!openFor(list)) {
        callList(list, rgba, x, y, nullptr, sx, sy);
        return;
    }
    const float hx = 0.5f * sx;
    const float hy = 0.5f * sy;
    quad(rgba, x, y, hx, 0.0f, 0.0f, hy);
}

void SpriteBatch::addTurned(int list, const float* rgba, float x, float y, float degrees, float sx, float sy)
{
    if (!openFor(list)) {
        callList(list, rgba, x, y, &degrees, sx, sy);
        return;
    }
    // The sine and cosine GL's own rotation takes, in the same precision.
    const float s = std::sin(static_cast<float>(degrees * degreesToRadians));
    const float c = std::cos(static_cast<float>(degrees * degreesToRadians));
    const float hx = 0.5f * sx;
    const float hy = 0.5f * sy;
    quad(rgba, x, y, c * hx, s * hx, -s * hy, c * hy);
}

void SpriteBatch::finish()
{
    if (open)
        glEnd();
    open = false;
}

bool SpriteBatch::openFor(int list)
{
    if (open && list == openList)
        return true;
    unsigned texture = 0;
    if (!Sprite::textureOf(list, &texture))
        return false;
    finish();
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    open = true;
    openList = list;
    return true;
}

void SpriteBatch::callList(int list, const float* rgba, float x, float y, const float* degrees, float sx, float sy)
{
    finish();
    glColor4fv(rgba);
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    if (degrees)
        glRotatef(*degrees, 0.0f, 0.0f, 1.0f);
    glScalef(sx, sy, 1.0f);
    glCallList(static_cast<unsigned>(list));
    glPopMatrix();
}

void SpriteBatch::quad(const float* rgba, float x, float y, float ax, float ay, float bx, float by)
{
    glColor4fv(rgba);
    // The sprite's own corners and picture corners: counter-clockwise from the lower left,
    // t = 0 the picture's top row.
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x - ax - bx, y - ay - by);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + ax - bx, y + ay - by);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + ax + bx, y + ay + by);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x - ax + bx, y - ay + by);
}
