#include "gfx/SpriteBatch.h"

#include <GL/gl.h>

#include <cmath>

#include "gfx/Sprite.h"
#include "physics/MathHelpers.h"

void SpriteBatch::add(int list, const float* rgba, float x, float y, float sx, float sy)
{
    if (!openFor(list)) {
        callList(list, rgba, x, y, nullptr, sx, sy);
        return;
    }
    quad(rgba, x, y, sx, 0.0f, 0.0f, sy);
}

void SpriteBatch::addTurned(int list, const float* rgba, float x, float y, float degrees, float sx, float sy)
{
    if (!openFor(list)) {
        callList(list, rgba, x, y, &degrees, sx, sy);
        return;
    }
    // The sine and cosine GL's own rotation takes, in the same precision.
    const float s = std::sin(static_cast<float>(degToRad(degrees)));
    const float c = std::cos(static_cast<float>(degToRad(degrees)));
    quad(rgba, x, y, c * sx, s * sx, -s * sy, c * sy);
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
    Sprite::Picture found;
    if (!Sprite::pictureOf(list, &found))
        return false;
    finish();
    picture = found;
    glBindTexture(GL_TEXTURE_2D, picture.texture);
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

void SpriteBatch::quad(const float* rgba, float x, float y, float ax, float ay, float bx, float by) const
{
    // A picture point (s, t) lies at (s - 1/2) of the first axis and (1/2 - t) of the
    // second from the centre: t = 0 is the picture's top row.
    const float left = picture.left - 0.5f;
    const float right = picture.right - 0.5f;
    const float top = 0.5f - picture.top;
    const float bottom = 0.5f - picture.bottom;
    glColor4fv(rgba);
    // Counter-clockwise from the lower left, as the sprite's own square.
    glTexCoord2f(picture.left, picture.bottom);
    glVertex2f(x + left * ax + bottom * bx, y + left * ay + bottom * by);
    glTexCoord2f(picture.right, picture.bottom);
    glVertex2f(x + right * ax + bottom * bx, y + right * ay + bottom * by);
    glTexCoord2f(picture.right, picture.top);
    glVertex2f(x + right * ax + top * bx, y + right * ay + top * by);
    glTexCoord2f(picture.left, picture.top);
    glVertex2f(x + left * ax + top * bx, y + left * ay + top * by);
}
