#pragma once

// Reads a ".tga" picture and uploads it as one OpenGL texture (GL_REPEAT, GL_LINEAR, no
// mipmaps). Returns the texture name, left bound to GL_TEXTURE_2D, or 0 when the name is
// not a ".tga" file, the picture cannot be read or is not 32-bit, or the upload fails.
// Leaves the unpack alignment at 1 for every later upload. Needs a current GL context.
//
// When visible is given it receives, as texture coordinates {left, top, right, bottom} (t
// = 0 the picture's top row), a rectangle outside which every sample of the texture has
// alpha 0: the rows and columns holding any alpha above 0, widened by one texel for the
// linear filter. The whole picture {0, 0, 1, 1} when a transparent border does not go all
// round it (a sample near one edge also reads the opposite edge), or when nothing loads.
unsigned loadTexture(const char* name, float* visible = nullptr);
