// The font on a real OpenGL context: glyphs built from real font files, the heads-up
// display's placement, line spacing, the matrix and attribute balance, and bad input.
#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GlHelpers.h"
#include "text/Font.h"

namespace {

constexpr int windowSide = 800;
constexpr unsigned gameHeight = 48;
const char* const gameFont = "./res/fonts/Cookies.ttf";
const char* const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const badFontMessage = "FT_New_Face failed (there is probably a problem with your font file)";

// Rows and columns of the pixels brighter than the black background.
struct InkBox {
    int left = windowSide, right = -1, bottom = windowSide, top = -1;  // GL pixels, y up
    long pixels = 0;                                                    // inked pixels
    int brightest = 0;                                                  // highest channel value
};

bool inked(const std::uint8_t* rgba)
{
    return rgba[0] > 8 || rgba[1] > 8 || rgba[2] > 8;
}

InkBox inkBox(const std::vector<std::uint8_t>& frame)
{
    InkBox box;
    for (int y = 0; y < windowSide; ++y) {
        for (int x = 0; x < windowSide; ++x) {
            const std::uint8_t* rgba = &frame[(static_cast<size_t>(y) * windowSide + x) * 4];
            if (!inked(rgba))
                continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.bottom = std::min(box.bottom, y);
            box.top = std::max(box.top, y);
            box.brightest = std::max<int>({box.brightest, rgba[0], rgba[1], rgba[2]});
            ++box.pixels;
        }
    }
    return box;
}

// Brightness of each window row, bottom row first.
std::vector<double> rowInk(const std::vector<std::uint8_t>& frame)
{
    std::vector<double> rows(windowSide, 0.0);
    for (int y = 0; y < windowSide; ++y)
        for (int x = 0; x < windowSide; ++x)
            rows[y] += frame[(static_cast<size_t>(y) * windowSide + x) * 4];
    return rows;
}

// Runs of inked rows, as (lowest row, highest row, ink-weighted mean row), bottom up.
struct RowBlob {
    int low, high;
    double centre;
};

std::vector<RowBlob> rowBlobs(const std::vector<double>& rows)
{
    std::vector<RowBlob> blobs;
    for (int y = 0; y < windowSide; ++y) {
        if (rows[y] <= 0.0)
            continue;
        double weight = 0.0, moment = 0.0;
        const int low = y;
        for (; y < windowSide && rows[y] > 0.0; ++y) {
            weight += rows[y];
            moment += rows[y] * y;
        }
        blobs.push_back({low, y - 1, moment / weight});
    }
    return blobs;
}

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::vector<GLfloat> matrix(GLenum name)
{
    std::vector<GLfloat> m(16);
    glGetFloatv(name, m.data());
    return m;
}

// What a print must leave as the caller had it: matrix mode, matrices and stack depths.
struct CallerState {
    GLint mode = integer(GL_MATRIX_MODE);
    std::vector<GLfloat> projection = matrix(GL_PROJECTION_MATRIX);
    std::vector<GLfloat> modelview = matrix(GL_MODELVIEW_MATRIX);
    GLint projectionDepth = integer(GL_PROJECTION_STACK_DEPTH);
    GLint modelviewDepth = integer(GL_MODELVIEW_STACK_DEPTH);
    GLint attribDepth = integer(GL_ATTRIB_STACK_DEPTH);
};

void expectUnchanged(const CallerState& before, const char* what)
{
    const CallerState after;
    EXPECT_EQ(after.mode, before.mode) << what;
    EXPECT_EQ(after.projection, before.projection) << what;
    EXPECT_EQ(after.modelview, before.modelview) << what;
    EXPECT_EQ(after.projectionDepth, before.projectionDepth) << what;
    EXPECT_EQ(after.modelviewDepth, before.modelviewDepth) << what;
    EXPECT_EQ(after.attribDepth, before.attribDepth) << what;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
}

// The game's font opened directly through FreeType at the game's size, to compare the
// glyphs against.
struct ReferenceFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ReferenceFace()
    {
        if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, gameFont, 0, &face) == 0)
            FT_Set_Char_Size(face, 48 * 64, 48 * 64, 96, 96);
    }
    ~ReferenceFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    // The rendered glyph of code, or null when FreeType cannot render it.
    FT_GlyphSlot render(unsigned char code)
    {
        return face && FT_Load_Char(face, code, FT_LOAD_RENDER) == 0 ? face->glyph : nullptr;
    }
};

// A clean window as the game leaves it before its display: full viewport, identity
// matrices, black background. Loading happens after the unpack alignment of 1 that the
// game's image loading sets during start-up.
class FontTest : public testing::Test {
protected:
    void SetUp() override
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glViewport(0, 0, windowSide, windowSide);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        clear();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }

    static void clear()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    static Font& loadedFont(const char* path = gameFont)
    {
        Font::instance().load(path, gameHeight);
        return Font::instance();
    }

    static std::vector<std::uint8_t> frame() { return testgl::frame(windowSide, windowSide); }
};

// The message of the runtime error that loading the file raises, or "" when none.
std::string loadError(const char* path)
{
    try {
        Font::instance().load(path, gameHeight);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

}  // namespace

class FontFileTest : public FontTest, public testing::WithParamInterface<const char*> {};

TEST_P(FontFileTest, LoadsAndPrints)
{
    const char* path = GetParam();
    const bool required = path == std::string(gameFont) || path == std::string(dejaVuSans);
    if (!std::filesystem::exists(path)) {
        if (required)
            FAIL() << path << " is missing";
        GTEST_SKIP() << path << " is not installed";
    }
    Font& font = loadedFont(path);
    EXPECT_EQ(font.height, 48.0f);
    font.printScreen(20, 400, "Hello, World! 0123 %s", "gjpqy");
    EXPECT_GT(inkBox(frame()).pixels, 500) << path;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(RealFonts, FontFileTest,
                         testing::Values(gameFont, dejaVuSans,
                                         "/usr/share/fonts/truetype/quicksand/Quicksand-Light.ttf",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The file's stem, in the letters and digits a test name allows.
                             std::string name;
                             for (char c : std::filesystem::path(info.param).stem().string())
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

TEST_F(FontTest, OpenTypeCffFileLoadsAndPrintsWhenOneIsInstalled)
{
    std::string found;
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             !error && it != std::filesystem::recursive_directory_iterator() && found.empty();
             it.increment(error)) {
            if (it->path().extension() == ".otf")
                found = it->path().string();
        }
    }
    if (found.empty())
        GTEST_SKIP() << "no OpenType/CFF font on this machine";
    loadedFont(found.c_str()).printScreen(20, 400, "Hello, World!");
    EXPECT_GT(inkBox(frame()).pixels, 300) << found;
}

TEST_F(FontTest, MissingOrBrokenFileRaisesTheFontFileError)
{
    // The first bytes of a real font: a valid signature whose tables lie beyond the end.
    const std::string truncated = testing::TempDir() + "truncated.ttf";
    {
        std::ifstream source(dejaVuSans, std::ios::binary);
        std::vector<char> head(200);
        source.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(truncated, std::ios::binary).write(head.data(), source.gcount());
    }
    const std::string files[] = {
        "./res/fonts/NoSuchFont.ttf",
        QUORBEL_FIXTURES "/font/not-a-font.ttf",
        QUORBEL_FIXTURES "/font/empty.ttf",
        truncated,
    };
    for (const std::string& file : files)
        EXPECT_EQ(loadError(file.c_str()), badFontMessage) << file;
    std::remove(truncated.c_str());
}

TEST_F(FontTest, GlyphTexturesHoldFreeTypeCoverageInTheTopLeftCorner)
{
    Font& font = loadedFont();
    ReferenceFace reference;

    // Odd widths would come out sheared if rows were not read and packed tightly.
    for (unsigned char code : {'H', 'g', '%', 'W', '1', 'i', ' '}) {
        const FT_GlyphSlot slot = reference.render(code);
        ASSERT_NE(slot, nullptr) << code;
        const FT_Bitmap& bitmap = slot->bitmap;
        glBindTexture(GL_TEXTURE_2D, font.textures[code]);
        GLint w = 0, h = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(static_cast<unsigned>(w), Font::textureSide(bitmap.width)) << code;
        EXPECT_EQ(static_cast<unsigned>(h), Font::textureSide(bitmap.rows)) << code;
        EXPECT_EQ(format, GL_RGBA) << code;

        std::vector<std::uint8_t> texels(static_cast<size_t>(w) * h * 2);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, texels.data());
        int wrong = 0;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const bool inside = static_cast<unsigned>(i) < bitmap.width && static_cast<unsigned>(j) < bitmap.rows;
                const int expected = inside ? bitmap.buffer[j * bitmap.pitch + i] : 0;
                const std::uint8_t* texel = &texels[(static_cast<size_t>(j) * w + i) * 2];
                wrong += texel[0] != expected || texel[1] != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "texels differ from FreeType's bitmap for '" << code << "'";
    }
}

TEST_F(FontTest, GlyphIsDrawnUprightAtItsBearingsFromThePen)
{
    Font& font = loadedFont();
    ReferenceFace reference;

    // At one window pixel per glyph pixel every pixel centre meets a texel centre, so the
    // window shows the coverage itself, blended by itself: white * c * c. 'R' is neither
    // left-right nor up-down symmetric and 'g' and 'j' reach below the baseline.
    const int penX = 100, penY = 300;
    for (unsigned char code : {'R', 'g', 'j'}) {
        clear();
        char text[2] = {static_cast<char>(code), '\0'};
        font.printScreen(penX, penY, "%s", text);
        const std::vector<std::uint8_t> drawn = frame();
        const FT_GlyphSlot slot = reference.render(code);
        ASSERT_NE(slot, nullptr) << code;
        int wrong = 0;
        long inkInside = 0;
        for (unsigned j = 0; j < slot->bitmap.rows; ++j) {
            for (unsigned i = 0; i < slot->bitmap.width; ++i) {
                const int coverage = slot->bitmap.buffer[j * slot->bitmap.pitch + i];
                const int x = penX + slot->bitmap_left + static_cast<int>(i);
                const int y = penY + slot->bitmap_top - 1 - static_cast<int>(j);
                const int value = drawn[(static_cast<size_t>(y) * windowSide + x) * 4];
                wrong += std::abs(value - coverage * coverage / 255) > 2;
                inkInside += value;
            }
        }
        EXPECT_EQ(wrong, 0) << "'" << code << "' is not where and how FreeType drew it";
        // Nothing is drawn outside the glyph's bitmap.
        long inkEverywhere = 0;
        for (size_t p = 0; p < drawn.size(); p += 4)
            inkEverywhere += drawn[p];
        EXPECT_EQ(inkEverywhere, inkInside) << code;
    }
}

TEST_F(FontTest, HudLinesAppearNearTheTopLeftAtHalfWhite)
{
    Font& font = loadedFont();
    struct Line {
        float y;
        const char* text;
    };
    for (const Line& line : {Line{767, "Height: 12.34 meters"}, Line{734, "Glurb Balls Used: 4"}}) {
        clear();
        glLoadIdentity();
        glScalef(0.4f, 0.4f, 0.4f);
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        font.printScreen(10, line.y, "%s", line.text);
        const InkBox box = inkBox(frame());
        const float em = 64 * 0.4f;
        EXPECT_GE(box.left, 10) << line.text;
        EXPECT_LE(box.left, 10 + 0.2f * em) << line.text;
        // Capitals stand on the baseline; the descender of a 'g' may reach below it.
        EXPECT_GE(box.bottom, line.y - 0.35f * em) << line.text;
        EXPECT_LE(box.bottom, line.y + 1) << line.text;
        EXPECT_GE(box.top, line.y + 0.5f * em) << line.text;
        EXPECT_LE(box.top, line.y + em) << line.text;
        EXPECT_LT(box.right, 400) << line.text;
        // White at half opacity over black.
        EXPECT_NEAR(box.brightest, 128, 3) << line.text;
    }
}

TEST_F(FontTest, SecondLineStartsOneLineSpacingBelowWhateverTheScale)
{
    Font& font = loadedFont();
    const double spacing = Font::lineSpacing(48.0f);
    for (float scale : {0.4f, 1.0f}) {
        clear();
        glLoadIdentity();
        glScalef(scale, scale, scale);
        font.printScreen(100, 600, "H\nH");
        const std::vector<RowBlob> blobs = rowBlobs(rowInk(frame()));
        ASSERT_EQ(blobs.size(), 2u) << "scale " << scale;
        const RowBlob& second = blobs[0];
        const RowBlob& first = blobs[1];
        EXPECT_NEAR(first.high - second.high, spacing, 1.0) << "scale " << scale;
        EXPECT_NEAR(first.centre - second.centre, spacing, 0.1) << "scale " << scale;
    }
}

TEST_F(FontTest, EmptyLinesDrawNothingButStillTakeTheirPlace)
{
    Font& font = loadedFont();
    font.printScreen(100, 600, "H\n\nH\n");
    const std::vector<RowBlob> blobs = rowBlobs(rowInk(frame()));
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_NEAR(blobs[1].centre - blobs[0].centre, 2 * Font::lineSpacing(48.0f), 0.1);
}

TEST_F(FontTest, EmptyTextAndNullFormatDrawNothingAndKeepTheStacksBalanced)
{
    Font& font = loadedFont();
    // Held in variables: as literals the compiler would flag them as format mistakes.
    const char* noFormat = nullptr;
    const char* emptyFormat = "";
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glScalef(0.4f, 0.4f, 0.4f);
    const CallerState before;

    // Formats that are not literals are exactly what the format checks refuse.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    font.printScreen(10, 767, emptyFormat);
    font.printScreen(10, 767, noFormat);
    font.printWorld(emptyFormat);
    font.printWorld(noFormat);
#pragma GCC diagnostic pop

    EXPECT_EQ(inkBox(frame()).pixels, 0);
    expectUnchanged(before, "empty texts");
}

TEST_F(FontTest, CallersMatricesAndMatrixModeAreUnchanged)
{
    Font& font = loadedFont();
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, -30.0f);
    glScalef(0.4f, 0.4f, 0.4f);

    for (GLenum mode : {GL_MODELVIEW, GL_PROJECTION}) {
        glMatrixMode(mode);
        const CallerState before;
        font.printScreen(10, 767, "Height: %.2f meters\nnext", 3.14159);
        expectUnchanged(before, "printScreen");
        font.printWorld("%.1f meters!", 12.345);
        expectUnchanged(before, "printWorld");
    }
}

TEST_F(FontTest, BytesFrom128UpDrawAsQuestionMarksAndNeverRunOtherLists)
{
    Font& font = loadedFont();
    // Lists numbered right after the font's 128 paint the whole window red, as a sprite's
    // list there could draw something unwanted.
    for (GLuint n = Font::glyphCount; n < 256; ++n) {
        glNewList(font.listBase + n, GL_COMPILE);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1.0f, 0.0f, 0.0f);
        glRectf(-1e4f, -1e4f, 1e4f, 1e4f);
        glEndList();
    }
    font.printScreen(100, 400, "\x80\xff");
    const std::vector<std::uint8_t> highBytes = frame();
    EXPECT_FALSE(testgl::near(testgl::pixel(5, 5), 255, 0, 0)) << "a list beyond the font ran";

    clear();
    font.printScreen(100, 400, "??");
    EXPECT_TRUE(highBytes == frame()) << "high bytes did not draw like '?'";
    EXPECT_GT(inkBox(highBytes).pixels, 100);
}

TEST_F(FontTest, TextLongerThan255CharactersIsCut)
{
    Font& font = loadedFont();
    // The 'H' after 254 line breaks is character 255 and is kept; after 255 breaks it is
    // character 256 and is cut. Either way it would land in view, at its line's place.
    const float base = 255 * Font::lineSpacing(48.0f) + 20;
    font.printScreen(10, base, "%sH", std::string(254, '\n').c_str());
    EXPECT_GT(inkBox(frame()).pixels, 0) << "the 255th character was not drawn";
    clear();
    font.printScreen(10, base, "%sH", std::string(255, '\n').c_str());
    EXPECT_EQ(inkBox(frame()).pixels, 0) << "the 256th character was drawn";
    clear();
    font.printScreen(10, 20, "%s", std::string(1000, 'W').c_str());
    EXPECT_GT(inkBox(frame()).pixels, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
