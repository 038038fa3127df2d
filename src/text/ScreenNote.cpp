#include "text/ScreenNote.h"

#include <GL/freeglut.h>

#include "text/Font.h"

namespace {

const float noteScale = 0.3f;   // of the font's 64-pixel em
const float noteX = 10.0f;      // pen position, the view's pixels from its lower left
const float noteY = 700.0f;     // under the heads-up display's two lines

}  // namespace

ScreenNote& ScreenNote::instance()
{
    static ScreenNote* note = new ScreenNote();
    return *note;
}

void ScreenNote::show(const std::string& message, std::uint32_t now, std::uint32_t duration)
{
    text.clear();
    for (char c : message)
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    until = now + duration;
    shown = true;
}

bool ScreenNote::visible(std::uint32_t now) const
{
    // Wrap-safe: the note is due while fewer than duration milliseconds have passed.
    return shown && static_cast<std::int32_t>(until - now) > 0;
}

void ScreenNote::draw()
{
    if (!shown)
        return;
    if (!visible(static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME)))) {
        shown = false;
        return;
    }
    glPushMatrix();
    glLoadIdentity();
    glScalef(noteScale, noteScale, noteScale);
    Font& font = Font::instance();
    // A dark shadow one pixel down and right keeps the white text readable on the sky and the clouds.
    glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
    font.printScreen(noteX + 3.0f, noteY - 3.0f, "%s", text.c_str());
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    font.printScreen(noteX, noteY, "%s", text.c_str());
    glPopMatrix();
}
