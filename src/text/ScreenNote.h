#pragma once

#include <cstdint>
#include <string>

// A short line of text near the top of the view for a few seconds: where a screenshot
// went, or why it did not. It belongs to the window, not to the game: it is timed by the
// wall clock and drawn over whatever screen is shown.
class ScreenNote {
public:
    static ScreenNote& instance();

    // Shows text from now (milliseconds of GLUT's clock) for duration milliseconds.
    // Characters the font does not have are shown as '?'.
    void show(const std::string& text, std::uint32_t now, std::uint32_t duration);
    // Whether the note is still to be shown at now.
    bool visible(std::uint32_t now) const;
    // Draws the note if it is still due, in the view's 800 x 800 pixels.
    void draw();

    std::string text;         // as drawn
    std::uint32_t until = 0;  // GLUT milliseconds when the note goes away

private:
    ScreenNote() = default;
    bool shown = false;
};
