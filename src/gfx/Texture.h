#pragma once

// Reads a ".tga" picture and uploads it as one OpenGL texture (GL_REPEAT, GL_LINEAR, no
// mipmaps). Returns the texture name, left bound to GL_TEXTURE_2D, or 0 when the name is
// not a ".tga" file, the picture cannot be read or is not 32-bit, or the upload fails.
// Leaves the unpack alignment at 1 for every later upload. Needs a current GL context.
unsigned loadTexture(const char* name);
