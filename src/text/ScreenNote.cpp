#include "text/ScreenNote.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "app/Camera.h"
#include "text/Font.h"

namespace {

const float lineGap = 1.25f;  // baseline to baseline, in ems of the note

// The longest prefix of text (at least none) that keeps keep(prefix) true; keep must
// hold for shorter prefixes whenever it holds for a longer one.
std::size_t longestPrefix(const std::string& text, const std::function<bool(std::size_t)>& keep)
{
    std::size_t low = 0;
    std::size_t high = text.size();
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (keep(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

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

float ScreenNote::scaleFor(int viewSide)
{
    if (viewSide <= 0)
        return noteScale;
    // An em of the font is 64 of its pixels; the view is 800 units across viewSide pixels.
    const float readable = minEmPixels * Camera::windowSize / (64.0f * static_cast<float>(viewSide));
    return std::max(noteScale, readable);
}

std::string ScreenNote::shortenPath(const std::string& path, float maxWidth, const Measure& width)
{
    if (width(path) <= maxWidth)
        return path;
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string tail = std::string(ellipsis) + "/" + name;
    if (width(tail) <= maxWidth) {
        const std::size_t kept =
            longestPrefix(folder, [&](std::size_t n) { return width(folder.substr(0, n) + tail) <= maxWidth; });
        return folder.substr(0, kept) + tail;
    }
    // Not even the name fits: the path's start in half the room, then as much of the
    // name's end (the number and the extension) as the rest holds.
    const float half = (maxWidth - width(ellipsis)) * 0.5f;
    const std::string head = path.substr(0, longestPrefix(path, [&](std::size_t n) {
                                             return width(path.substr(0, n)) <= half;
                                         }));
    const std::size_t kept = longestPrefix(name, [&](std::size_t n) {
        return width(head + ellipsis + name.substr(name.size() - n)) <= maxWidth;
    });
    return head + ellipsis + name.substr(name.size() - kept);
}

std::vector<std::string> ScreenNote::wrap(const std::string& text, float maxWidth, const Measure& width)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(at, end - at);
        const std::string joined = line.empty() ? word : line + " " + word;
        if (width(joined) <= maxWidth) {
            line = joined;
        } else if (!line.empty() && width(word) <= maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            // A word wider than a line: as much as fits on each line, nothing left out.
            if (!line.empty())
                lines.push_back(line);
            std::string rest = word;
            while (width(rest) > maxWidth) {
                const std::size_t fits = std::max<std::size_t>(
                    1, longestPrefix(rest, [&](std::size_t n) { return width(rest.substr(0, n)) <= maxWidth; }));
                lines.push_back(rest.substr(0, fits));
                rest = rest.substr(fits);
            }
            line = rest;
        }
        at = end + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> ScreenNote::layout(const std::string& text, float maxWidth, const Measure& width)
{
    if (width(text) <= maxWidth)
        return {text};
    std::size_t start = text.find(": /");
    const std::size_t home = text.find(": ~/");
    if (start == std::string::npos || (home != std::string::npos && home < start))
        start = home;
    if (start == std::string::npos)
        return wrap(text, maxWidth, width);
    start += 2;
    const std::string lead = text.substr(0, start);
    const std::size_t end = text.find(": ", start);
    const std::string path = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string colon = end == std::string::npos ? "" : ":";
    // The path follows the lead while its file's name fits beside it; else it has a line
    // of its own.
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::vector<std::string> lines;
    std::string first = lead;
    if (width(lead + ellipsis + "/" + name + colon) > maxWidth) {
        lines.push_back(lead.substr(0, lead.size() - 1));
        first.clear();
    }
    lines.push_back(first + shortenPath(path, maxWidth - width(first + colon), width) + colon);
    if (end != std::string::npos) {
        for (const std::string& line : wrap(text.substr(end + 2), maxWidth, width))
            lines.push_back(line);
    }
    return lines;
}

void ScreenNote::draw(int viewSide)
{
    if (!shown)
        return;
    if (!visible(static_cast<std::uint32_t>(glutGet(GLUT_ELAPSED_TIME)))) {
        shown = false;
        return;
    }
    Font& font = Font::instance();
    const float scale = scaleFor(viewSide);
    // The shadow reaches 3 units further right; the view keeps noteX free on both sides.
    const float room = (Camera::windowSize - 2.0f * noteX - 3.0f) / scale;
    const std::vector<std::string> lines =
        layout(text, room, [&font](const std::string& line) { return font.width(line.c_str()); });
    glPushMatrix();
    glLoadIdentity();
    glScalef(scale, scale, scale);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float y = noteY - static_cast<float>(i) * 64.0f * scale * lineGap;
        // A dark shadow down and right keeps the white text readable on the sky and the clouds.
        glColor4f(0.0f, 0.0f, 0.0f, 0.8f);
        font.printScreen(noteX + 3.0f, y - 3.0f, "%s", lines[i].c_str());
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        font.printScreen(noteX, y, "%s", lines[i].c_str());
    }
    glPopMatrix();
}
