/*
 * Reads the game's square back from a GL buffer, flips its rows to run top-down, and hands them to
 * the PNG writer through SaveFolders under a time-stamped name. takeIfAsked clears the request
 * before saving, so one F12 press makes at most one attempt. It shows the result as a timed note
 * on the screen, and a failure also goes to stderr.
 */
#include "window/Screenshot.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <ctime>

#include "window/SaveFolders.h"
#include "window/Viewport.h"
#include "gfx/PngWriter.h"
#include "text/ScreenNote.h"

namespace {

// How long the note stays on the screen, milliseconds.
const std::uint32_t noteMs = 4000;

}  // namespace

std::vector<std::uint8_t> Screenshot::readSquare(GLenum buffer, int& side)
{
    const Viewport& viewport = Viewport::instance();
    const Viewport::Square& square = viewport.getSquare();
    side = square.side;
    const std::size_t row = static_cast<std::size_t>(side) * 3;
    // The buffer is sized before the side is checked, so a window with no square yet gives an
    // empty buffer and nothing is read.
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(side));
    if (side <= 0)
        return bottomUp;
    glReadBuffer(buffer);
    // Rows must be packed with no padding. With the default alignment of 4, a side of 801 has rows
    // of 2403 bytes, and each would be padded past the buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom of the window.
    glReadPixels(square.left, viewport.getHeight() - square.top - side, side, side, GL_RGB, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    // Row y of the picture is GL row side-1-y. With side 800, picture row 0 comes from GL row 799,
    // the top of the window.
    for (int y = 0; y < side; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (side - 1 - y)), row,
                    topDown.begin() + static_cast<std::ptrdiff_t>(row * y));
    return topDown;
}

std::string Screenshot::save(GLenum buffer, const std::string& folder, std::string& error)
{
    int side = 0;
    const std::vector<std::uint8_t> rgb = readSquare(buffer, side);
    const SaveFolders::Writer png = [side, &rgb](std::FILE* file, std::string& why) {
        return PngWriter::write(file, side, side, rgb, why);
    };
    return SaveFolders::writeNew(folder, SaveFolders::timeStamp(std::time(nullptr)), ".png", png, error);
}

bool Screenshot::asked = false;

void Screenshot::takeIfAsked()
{
    if (!asked)
        return;
    // The flag is cleared before saving, so a save that fails is not tried again on every frame.
    asked = false;
    std::string error;
    const std::string path = save(GL_BACK, SaveFolders::screenshots(), error);
    const auto now = static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME));
    if (path.empty()) {
        std::fprintf(stderr, "quorbel: cannot save the screenshot: %s\n", error.c_str());
        ScreenNote::instance().show("Screenshot not saved: " + error, now, noteMs);
        return;
    }
    ScreenNote::instance().show("Screenshot saved: " + SaveFolders::shownPath(path), now, noteMs);
}
