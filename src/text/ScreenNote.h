#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A short note near the top of the view for a few seconds: where a screenshot or a saved
// game went, or why it did not. It belongs to the window, not to the game: it is timed by
// the wall clock and drawn over whatever screen is shown. It always fits in the view and
// stays readable in the smallest window: a long path is shortened in its middle, and the
// reason of a failure goes on lines of its own rather than being cut.
class ScreenNote {
public:
    // The width of a line of text, in whatever unit the caller lays out in.
    using Measure = std::function<float(const std::string&)>;

    static constexpr float noteScale = 0.3f;     // of the font's 64-pixel em, in the view's units
    static constexpr float minEmPixels = 16.0f;  // the em in screen pixels at the least
    static constexpr float noteX = 10.0f;        // pen of the first line, the view's units from its lower left
    static constexpr float noteY = 700.0f;       // under the heads-up display's two lines
    static constexpr const char* ellipsis = "...";

    static ScreenNote& instance();

    // Shows text from now (milliseconds of GLUT's clock) for duration milliseconds.
    // Characters the font does not have are shown as '?'.
    void show(const std::string& text, std::uint32_t now, std::uint32_t duration);
    // Whether the note is still to be shown at now.
    bool visible(std::uint32_t now) const;
    // Draws the note if it is still due, in the view's 800 x 800 units, for a view of
    // viewSide screen pixels.
    void draw(int viewSide);

    // The scale of the note's glyphs (of the font's em) in a view of viewSide pixels:
    // noteScale, or more where that would make the em smaller than minEmPixels.
    static float scaleFor(int viewSide);
    // The note's lines, each at most maxWidth wide as measured. Text that fits is one
    // line. Otherwise the first path in it (after ": ", starting with '/' or '~/') ends
    // the first line, or has the second to itself when its file's name does not fit
    // beside what comes before it, shortened in its middle with "..." to fit, keeping the
    // start of its folder and the file's name; what follows the path (": " and the
    // reason) goes on the next lines, broken between words, never cut.
    static std::vector<std::string> layout(const std::string& text, float maxWidth, const Measure& width);
    // path, shortened in its middle to fit within maxWidth: the start of its folder,
    // "...", then "/" and the file's name; when the name alone is too wide, the path's
    // start in half the room, "..." and the end of the name.
    static std::string shortenPath(const std::string& path, float maxWidth, const Measure& width);
    // text broken between words into lines no wider than maxWidth; a word wider than a
    // line is broken where it must.
    static std::vector<std::string> wrap(const std::string& text, float maxWidth, const Measure& width);

    std::string text;         // as shown, before the layout
    std::uint32_t until = 0;  // GLUT milliseconds when the note goes away

private:
    ScreenNote() = default;
    bool shown = false;
};
