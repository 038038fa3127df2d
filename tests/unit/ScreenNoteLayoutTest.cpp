// The screen note's layout: a note that fits is one line; a long path is shortened in its
// middle, keeping the start of the folder and the file's name; the reason of a failure
// goes on lines of its own and is never cut; and the text grows in small windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/ScreenNote.h"

namespace {

// Every character 10 units wide: a line of maxWidth holds maxWidth / 10 characters.
float tenEach(const std::string& text)
{
    return 10.0f * static_cast<float>(text.size());
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "|";
    return all;
}

const std::string longFolder =
    "~/.local/share/a-very-long-folder-name-that-a-player-might-choose/and-another-one/quorbel/screenshots";
const std::string fileName = "quorbel-2026-12-13_07-30-05-48.png";

TEST(ScreenNoteLayout, NotesFitTheirWidthWhole)
{
    struct Case {
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    const std::string saved = "Screenshot saved: ";
    const Case cases[] = {
        // Short enough: as it is.
        {"Game saved: ~/r/q.qrec", 400.0f, {"Game saved: ~/r/q.qrec"}},
        // A long path loses the middle of its folder, never the file's name.
        {saved + longFolder + "/" + fileName, 800.0f, {saved + "~/.local/share/a-very-lo..." + "/" + fileName}},
        // The reason goes on its own line, whole, and the path ends the first with a colon.
        {"Screenshot not saved: /tmp/a/b/c/d/e/f/g/h/shots/quorbel-1.png: cannot write: Read-only file system",
         500.0f,
         {"Screenshot not saved: /tmp/a/b/c.../quorbel-1.png:", "cannot write: Read-only file system"}},
        // The file's name does not fit beside the lead: the path has a line of its own.
        {"Screenshot not saved: " + longFolder + "/" + fileName + ": cannot write: No space left on device", 450.0f,
         {"Screenshot not saved:", "~/.loc.../" + fileName + ":", "cannot write: No space left on device"}},
        // A reason longer than a line is broken between its words.
        {"Game not saved: /x/y: cannot make the folder: No space left on device", 250.0f,
         {"Game not saved: /x/y:", "cannot make the folder:", "No space left on device"}},
        // No path: broken between words.
        {"A replay is a saved game already", 200.0f, {"A replay is a saved", "game already"}},
        // A name longer than the room: the path's start and the name's end stay.
        {"Game saved: ~/" + std::string(60, 'n') + ".qrec", 300.0f,
         {"Game saved:", "~/" + std::string(11, 'n') + "..." + std::string(9, 'n') + ".qrec"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::string> lines = ScreenNote::layout(c.text, c.maxWidth, tenEach);
        EXPECT_EQ(joined(lines), joined(c.lines));
        for (const std::string& line : lines)
            EXPECT_LE(tenEach(line), c.maxWidth) << line;
    }
}

TEST(ScreenNoteLayout, TheReasonIsNeverCut)
{
    const std::string reason = "cannot write: Read-only file system";
    const std::string text = "Screenshot not saved: " + longFolder + "/" + fileName + ": " + reason;
    for (float width : {400.0f, 420.0f, 600.0f, 780.0f, 2000.0f}) {
        SCOPED_TRACE(width);
        const std::vector<std::string> lines = ScreenNote::layout(text, width, tenEach);
        std::size_t path = 0;
        while (path < lines.size() && lines[path].find(fileName) == std::string::npos)
            ++path;
        ASSERT_LT(path, lines.size()) << "the file's name is not whole on any line";
        std::string words;
        for (std::size_t i = path + 1; i < lines.size(); ++i)
            words += (words.empty() ? "" : " ") + lines[i];
        if (lines.size() == 1)
            EXPECT_EQ(lines[0], text);
        else
            EXPECT_EQ(words, reason);
        for (const std::string& line : lines)
            EXPECT_LE(tenEach(line), width) << line;
    }
}

TEST(ScreenNoteLayout, WordsLongerThanALineAreBrokenNotLost)
{
    const std::vector<std::string> lines = ScreenNote::wrap("ab " + std::string(25, 'x') + " cd", 100.0f, tenEach);
    EXPECT_EQ(joined(lines), "ab|xxxxxxxxxx|xxxxxxxxxx|xxxxx cd|");
}

TEST(ScreenNoteLayout, SmallViewsGetLargerText)
{
    // The em stays at least 16 screen pixels: 0.5 of the font's 64 in a 400-pixel view.
    EXPECT_FLOAT_EQ(ScreenNote::scaleFor(400), 0.5f);
    EXPECT_FLOAT_EQ(ScreenNote::scaleFor(800), ScreenNote::noteScale);
    EXPECT_FLOAT_EQ(ScreenNote::scaleFor(1055), ScreenNote::noteScale);
    EXPECT_FLOAT_EQ(ScreenNote::scaleFor(0), ScreenNote::noteScale);
    for (int side : {400, 600, 719, 800, 1055})
        EXPECT_GE(64.0f * ScreenNote::scaleFor(side) * side / 800.0f, 15.99f) << side;
}

}  // namespace
