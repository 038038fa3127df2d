#include "text/Font.h"

#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstdarg>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "app/Camera.h"
#include "text/FormatText.h"

namespace {

constexpr FT_UInt dotsPerInch = 96;  // resolution the character size is asked for at

// The part of a rendered glyph that its texture and quad are made from. All zero for an
// empty glyph: a 1 x 1 texture of 0 and a quad of no area.
struct GlyphBitmap {
    int left = 0;                         // pixels from the pen to the bitmap's left edge
    int top = 0;                          // pixels from the baseline up to the top row
    unsigned width = 0;                   // pixels in a row
    unsigned rows = 0;                    // rows of pixels
    const unsigned char* topRow = nullptr; // coverage bytes of the top row
    long pitch = 0;                       // bytes from one row down to the next
};

// The bitmap of a rendered glyph, or an empty one when it cannot be turned into a texture:
// no pixels, not 8-bit grey, or too big for this OpenGL.
GlyphBitmap usableBitmap(FT_BitmapGlyph glyph, unsigned maxSide)
{
    const FT_Bitmap& bitmap = glyph->bitmap;
    const unsigned long stride = bitmap.pitch < 0 ? -static_cast<long>(bitmap.pitch) : bitmap.pitch;
    if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer)
        return {};
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || stride < bitmap.width)
        return {};
    if (Font::textureSide(bitmap.width) > maxSide || Font::textureSide(bitmap.rows) > maxSide)
        return {};

    GlyphBitmap result;
    result.left = glyph->left;
    result.top = glyph->top;
    result.width = bitmap.width;
    result.rows = bitmap.rows;
    result.pitch = bitmap.pitch;
    // A negative pitch stores the rows bottom-up, so the top row is the last one in memory.
    result.topRow = bitmap.buffer;
    if (bitmap.pitch < 0)
        result.topRow += (bitmap.rows - 1) * stride;
    return result;
}

// Uploads the glyph's coverage as a W x H luminance-alpha texture, both bytes of a texel
// holding the coverage and everything beyond the bitmap 0.
void uploadTexture(GLuint texture, const GlyphBitmap& glyph, std::vector<unsigned char>& image)
{
    const std::size_t w = Font::textureSide(glyph.width);
    const std::size_t h = Font::textureSide(glyph.rows);
    image.assign(2 * w * h, 0);
    for (std::size_t j = 0; j < glyph.rows; ++j) {
        const unsigned char* row = glyph.topRow + static_cast<long>(j) * glyph.pitch;
        unsigned char* texel = image.data() + 2 * w * j;
        for (std::size_t i = 0; i < glyph.width; ++i) {
            texel[2 * i] = row[i];
            texel[2 * i + 1] = row[i];
        }
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                 GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, image.data());
}

// Compiles the list that draws the glyph's quad, in pixels with y up, and then moves the
// pen right by the advance.
void compileList(GLuint list, GLuint texture, const GlyphBitmap& glyph, int advance)
{
    const float width = static_cast<float>(glyph.width);
    const float rows = static_cast<float>(glyph.rows);
    // The texture is padded to powers of two; only this corner holds the glyph.
    const float tx = width / static_cast<float>(Font::textureSide(glyph.width));
    const float ty = rows / static_cast<float>(Font::textureSide(glyph.rows));

    glNewList(list, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPushMatrix();
    glTranslatef(static_cast<float>(glyph.left), 0.0f, 0.0f);
    glTranslatef(0.0f, static_cast<float>(glyph.top) - rows, 0.0f);
    // t = 0 is the bitmap's top row, so the quad's upper edge takes it.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, rows);
    glTexCoord2f(0.0f, ty);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(tx, ty);
    glVertex2f(width, 0.0f);
    glTexCoord2f(tx, 0.0f);
    glVertex2f(width, rows);
    glEnd();
    glPopMatrix();
    glTranslatef(static_cast<float>(advance), 0.0f, 0.0f);
    glEndList();
}

// Builds texture and list of one character code; returns its pen advance in pixels. A glyph that FreeType cannot render
// into grey pixels we can upload still advances the pen, drawn as an empty glyph.
int buildGlyph(FT_Face face, unsigned code, GLuint list, GLuint texture, unsigned maxSide,
               std::vector<unsigned char>& image)
{
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        throw std::runtime_error("FT_Load_Glyph failed");
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        throw std::runtime_error("FT_Get_Glyph failed");
    const int advance = Font::advancePixels(face->glyph->advance.x);

    GlyphBitmap bitmap;
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0
        && glyph->format == FT_GLYPH_FORMAT_BITMAP)
        bitmap = usableBitmap(reinterpret_cast<FT_BitmapGlyph>(glyph), maxSide);

    uploadTexture(texture, bitmap, image);
    FT_Done_Glyph(glyph);
    compileList(list, texture, bitmap, advance);
    return advance;
}

// Runs the lists of one line's bytes with the pen at (x, y) in eye units, under the
// model-view matrix m. The shift comes before m, so m does not scale it.
void drawLine(const char* line, std::size_t length, float x, float y, const GLfloat* m)
{
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x, y, 0.0f);
    glMultMatrixf(m);
    glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, line);
    glPopMatrix();
}

// Bytes from 128 up have no glyph; their list numbers would run whatever lists follow the
// font's, so they are drawn as '?'.
void replaceUnknownBytes(char* text)
{
    for (char* p = text; *p; ++p) {
        if (static_cast<unsigned char>(*p) >= Font::glyphCount)
            *p = '?';
    }
}

// Saves the caller's transform state and sets a projection in the game's screen units:
// the viewport is 800 across whatever its size in pixels, so text scales with the view.
void enterScreenCoordinates()
{
    glPushAttrib(GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, Camera::windowSize, 0.0, Camera::windowSize);
    glPopAttrib();
}

void leaveScreenCoordinates()
{
    glPushAttrib(GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

// Starts FreeType and opens the font file's first face. Throws std::runtime_error, with
// nothing left open, when either fails.
void openFace(const char* path, FT_Library* library, FT_Face* face)
{
    if (FT_Init_FreeType(library) != 0)
        throw std::runtime_error("FT_Init_FreeType failed");
    if (FT_New_Face(*library, path, 0, face) != 0) {
        FT_Done_FreeType(*library);
        throw std::runtime_error("FT_New_Face failed (there is probably a problem with your font file)");
    }
}

}  // namespace

Font& Font::instance()
{
    // Made once and never destroyed: its lists and textures live as long as the context.
    static Font* font = new Font;
    return *font;
}

unsigned Font::textureSide(unsigned dimension)
{
    unsigned side = 1;
    // Stops at the highest power of two an unsigned holds rather than wrapping to 0.
    while (side < dimension && side <= (~0u >> 1))
        side *= 2;
    return side;
}

int Font::advancePixels(long advance26_6)
{
    return static_cast<int>(advance26_6 >> 6);
}

float Font::lineSpacing(float height)
{
    return height * lineSpacingFactor;
}

void Font::probe(const char* path)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    openFace(path, &library, &face);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void Font::load(const char* path, unsigned height)
{
    this->height = static_cast<float>(height);
    // The game loads once; a second load replaces the array of names rather than losing it.
    delete[] textures;
    textures = new GLuint[glyphCount];

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    openFace(path, &library, &face);
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(height) * 64;
    FT_Set_Char_Size(face, size, size, dotsPerInch, dotsPerInch);

    listBase = glGenLists(glyphCount);
    glGenTextures(glyphCount, textures);
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // One scratch image serves every glyph.
    std::vector<unsigned char> image;
    for (unsigned code = 0; code < glyphCount; ++code)
        advances[code] = buildGlyph(face, code, listBase + code, textures[code], static_cast<unsigned>(maxSide), image);

    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void Font::printScreen(float x, float y, const char* format, ...)
{
    enterScreenCoordinates();
    char text[textBufferSize];
    va_list args;
    va_start(args, format);
    formatText(text, format, args);
    va_end(args);
    drawLines(text, x, y);
    leaveScreenCoordinates();
}

float Font::width(const char* text) const
{
    int pixels = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned char code = static_cast<unsigned char>(*p);
        pixels += advances[code < glyphCount ? code : '?'];
    }
    return static_cast<float>(pixels);
}

void Font::printWorld(const char* format, ...)
{
    char text[textBufferSize];
    va_list args;
    va_start(args, format);
    formatText(text, format, args);
    va_end(args);
    drawLines(text, 0.0f, 0.0f);
}

void Font::drawLines(char* text, float x, float y) const
{
    replaceUnknownBytes(text);
    const float spacing = lineSpacing(height);

    glPushAttrib(GL_LIST_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glListBase(listBase);

    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Every '\n' ends a line, and whatever follows the last one is one more line.
    const char* line = text;
    for (int i = 0;; ++i) {
        const char* end = std::strchr(line, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - line) : std::strlen(line);
        drawLine(line, length, x, y - static_cast<float>(i) * spacing, m);
        if (!end)
            break;
        line = end + 1;
    }
    glPopAttrib();
}
