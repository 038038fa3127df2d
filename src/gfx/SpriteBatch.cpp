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

std::vector<SpriteBatch::Vertex>& SpriteBatch::corners()
{
    static auto* vertices = new std::vector<Vertex>();
    return *vertices;
}

void SpriteBatch::finish()
{
    if (!open)
        return;
    open = false;
    std::vector<Vertex>& run = corners();
    if (run.empty())
        return;
    const Vertex& first = run.front();
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, &first.s);
    glColorPointer(4, GL_FLOAT, stride, first.rgba);
    glVertexPointer(2, GL_FLOAT, stride, &first.x);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(run.size()));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The colour of the last corner stays current, as it did when each corner was a call.
    glColor4fv(run.back().rgba);
    run.clear();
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
    glNormal3f(0.0f, 0.0f, 1.0f);
    float projection[16];
    float modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + row] * modelview[column * 4 + k];
            clip[column * 4 + row] = sum;
        }
    }
    open = true;
    openList = list;
    return true;
}

bool SpriteBatch::outsideView(const float* xs, const float* ys) const
{
    // Clip coordinates of the corners (z = 0, w = 1); the square is out when all four lie
    // beyond one and the same of the view's six planes.
    unsigned outsideAll = 0x3F;
    for (int i = 0; i < 4; ++i) {
        const float x = clip[0] * xs[i] + clip[4] * ys[i] + clip[12];
        const float y = clip[1] * xs[i] + clip[5] * ys[i] + clip[13];
        const float z = clip[2] * xs[i] + clip[6] * ys[i] + clip[14];
        const float w = clip[3] * xs[i] + clip[7] * ys[i] + clip[15];
        const unsigned out = (x < -w ? 1u : 0u) | (x > w ? 2u : 0u) | (y < -w ? 4u : 0u) | (y > w ? 8u : 0u) |
                             (z < -w ? 16u : 0u) | (z > w ? 32u : 0u);
        outsideAll &= out;
    }
    return outsideAll != 0;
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
    // Counter-clockwise from the lower left, as the sprite's own square.
    const float xs[4] = {x + left * ax + bottom * bx, x + right * ax + bottom * bx, x + right * ax + top * bx,
                         x + left * ax + top * bx};
    const float ys[4] = {y + left * ay + bottom * by, y + right * ay + bottom * by, y + right * ay + top * by,
                         y + left * ay + top * by};
    if (outsideView(xs, ys))
        return;
    const float ss[4] = {picture.left, picture.right, picture.right, picture.left};
    const float ts[4] = {picture.bottom, picture.bottom, picture.top, picture.top};
    std::vector<Vertex>& run = corners();
    for (int i = 0; i < 4; ++i)
        run.push_back(Vertex{ss[i], ts[i], {rgba[0], rgba[1], rgba[2], rgba[3]}, xs[i], ys[i]});
}
