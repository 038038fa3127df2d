#include "gfx/Sprite.h"

#include <GL/gl.h>

#include <unordered_map>

#include "gfx/Texture.h"

namespace {

// The texture of every sprite built so far, by display list.
std::unordered_map<int, Sprite::Picture>& spritePictures()
{
    static auto* pictures = new std::unordered_map<int, Sprite::Picture>();
    return *pictures;
}

}  // namespace

int Sprite::build(const char* imagePath, unsigned* textureOut)
{
    // The texture is uploaded before the list opens, so the upload is not recorded.
    float visible[4];
    const unsigned texture = loadTexture(imagePath, visible);
    const Picture picture{texture, visible[0], visible[1], visible[2], visible[3]};
    if (textureOut)
        *textureOut = texture;

    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    // Counter-clockwise from the lower left; t = 0 is the picture's top row.
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-0.5f, -0.5f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(0.5f, -0.5f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(0.5f, 0.5f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    glEndList();
    if (list != 0)
        spritePictures()[static_cast<int>(list)] = picture;
    return static_cast<int>(list);
}

bool Sprite::pictureOf(int list, Picture* pictureOut)
{
    const auto& pictures = spritePictures();
    const auto found = pictures.find(list);
    if (found == pictures.end())
        return false;
    *pictureOut = found->second;
    return true;
}

void Sprite::beginBatch()
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
}

void Sprite::endBatch()
{
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
}
