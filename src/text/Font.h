#pragma once

#include <GL/gl.h>

// One TrueType font turned into 128 display lists, one per character code 0 to 127. Each
// list draws its glyph as a textured quad and moves the pen on by the glyph's advance, so a
// line of text is one glCallLists. Loaded once and never freed.
class Font {
public:
    static constexpr unsigned glyphCount = 128;         // character codes 0 to 127
    static constexpr float lineSpacingFactor = 1.5873016f;  // line spacing per unit of height (1 / 0.63)

    // The one font, made on the first call and never destroyed.
    static Font& instance();

    // Builds the 128 glyphs from the font file at the given height (points at 96 dpi, so
    // 48 gives 64 pixels to the em). Needs a current GL context and an unpack alignment of
    // 1. Throws std::runtime_error when FreeType cannot start, open the file or load a glyph.
    void load(const char* path, unsigned height);
    // Opens the font file as load does and closes it again, building nothing: throws as
    // load does when FreeType cannot start or open the file. Lets a program find a missing
    // font at once and build the glyphs later, when they are first needed.
    static void probe(const char* path);

    // Prints formatted text with the first line's pen at window pixel (x, y), y up from
    // the viewport's lower edge, under the caller's model-view transform.
    void printScreen(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // The pen advance of one line of text, in the glyphs' pixels (before any scale).
    float width(const char* text) const;
    // Prints formatted text with the first line's pen at the model-view origin.
    void printWorld(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Side of a glyph texture: the smallest power of two at least the bitmap's side, never 0.
    static unsigned textureSide(unsigned dimension);
    // Pen advance in whole pixels from FreeType's 26.6 fixed point, rounded down.
    static int advancePixels(long advance26_6);
    // Distance between the baselines of two lines, in eye units.
    static float lineSpacing(float height);

    float height = 0.0f;        // nominal height given to load, in points
    GLuint* textures = nullptr; // 128 texture names; entry k belongs to character code k
    GLuint listBase = 0;        // first of 128 display lists; listBase + k draws code k
    int advances[glyphCount] = {};  // pen advance of each character code, pixels

private:
    Font() = default;
    // Draws the lines of text (cut at each '\n'), line i shifted by (x, y - i * spacing)
    // in eye units.
    void drawLines(char* text, float x, float y) const;
};
