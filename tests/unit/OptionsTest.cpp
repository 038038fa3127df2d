// The command line: every option alone and together, GLUT's own options left alone,
// and every way of getting it wrong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "window/Options.h"

namespace {

// Options::parse reads the whole list the way main's argv arrives, so the program's name goes
// first and the options follow.
Options parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "quorbel");
    return Options::parse(args);
}

TEST(OptionsTest, NoOptionsPlayTheUsualGame)
{
    // A size of 0 means no size was asked for; sizeError accepts that on any screen, as
    // OptionsScreen checks.
    const Options o = parse({});
    EXPECT_EQ(o.action, Options::Play);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_EQ(o.size, 0);
    EXPECT_TRUE(o.recordPath.empty());
    EXPECT_TRUE(o.replayPath.empty());
    EXPECT_DOUBLE_EQ(o.speed, 1.0);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.settings.steady);
}

TEST(OptionsTest, EveryOptionInEachForm)
{
    // Line a uses long names with separate values, and line b mixes short names with the
    // name=value form. --speed and --headless are accepted in b only because it also replays; c
    // supplies its replay through --replay=x.
    const Options a = parse({"--fullscreen", "--size", "1200", "--record", "game.qrec"});
    EXPECT_EQ(a.action, Options::Play);
    EXPECT_TRUE(a.fullscreen);
    EXPECT_EQ(a.size, 1200);
    EXPECT_EQ(a.recordPath, "game.qrec");

    const Options b = parse({"-f", "-s", "400", "-p", "old.qrec", "--speed=0.25", "--headless"});
    EXPECT_EQ(b.action, Options::Play);
    EXPECT_TRUE(b.fullscreen);
    EXPECT_EQ(b.size, 400);
    EXPECT_EQ(b.replayPath, "old.qrec");
    EXPECT_DOUBLE_EQ(b.speed, 0.25);
    EXPECT_TRUE(b.headless);

    const Options c = parse({"--size=900", "--replay=x", "--speed", "16"});
    EXPECT_EQ(c.size, 900);
    EXPECT_DOUBLE_EQ(c.speed, 16.0);

    // --steady may go with --record; with --replay it is refused, as the bad lines show.
    const Options d = parse({"--steady", "--record", "steady.qrec"});
    EXPECT_EQ(d.action, Options::Play);
    EXPECT_TRUE(d.settings.steady);
    EXPECT_EQ(d.recordPath, "steady.qrec");
}

TEST(OptionsTest, GlutOptionsAndTheirValuesAreLeftToGlut)
{
    // The display's name and the geometry's place are read on the way; GLUT still gets them.
    const Options o = parse({"-display", ":3", "-sync", "--size", "500", "-geometry", "+0+0",
                             "-iconic", "-gldebug", "-direct", "-indirect"});
    // Here -geometry gives only a place, +0+0. It sets placed without giving a size, so it does
    // not clash with --size, and sizeOption names --size as where the size came from.
    EXPECT_EQ(o.action, Options::Play) << o.error;
    EXPECT_EQ(o.size, 500);
    EXPECT_EQ(o.sizeOption, "--size");
    EXPECT_EQ(o.display, ":3");
    EXPECT_TRUE(o.placed);
}

// X's -geometry: a square size counts as --size; a place is kept for the window's corner.
TEST(OptionsTest, GeometryGivesTheSizeAndThePlace)
{
    struct Case {
        const char* geometry;
        int size;                // 0: none given
        bool placed;
        int x, y;
        bool fromRight, fromBottom;
    };
    // "=700X700" shows that a leading '=' and a capital X are accepted. A minus sign before a
    // place measures from the right or bottom edge, so "-30+0" gives x 30 with fromRight set.
    const Case cases[] = {
        {"600x600+50+50", 600, true, 50, 50, false, false},
        {"=700X700", 700, false, 0, 0, false, false},
        {"400x400-0-0", 400, true, 0, 0, true, true},
        {"+10-20", 0, true, 10, 20, false, true},
        {"-30+0", 0, true, 30, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry);
        const Options o = parse({"-geometry", c.geometry});
        ASSERT_EQ(o.action, Options::Play) << o.error;
        EXPECT_EQ(o.size, c.size);
        EXPECT_EQ(o.sizeOption, c.size > 0 ? "-geometry" : "");
        EXPECT_EQ(o.placed, c.placed);
        EXPECT_EQ(o.x, c.x);
        EXPECT_EQ(o.y, c.y);
        EXPECT_EQ(o.fromRight, c.fromRight);
        EXPECT_EQ(o.fromBottom, c.fromBottom);
    }
}

TEST(OptionsTest, HelpAndVersionWinOverTheOtherOptions)
{
    // The first of help and version on the line wins: "--help -V" asks for help, and "-V --help"
    // asks for the version. Neither one rescues a line that is otherwise wrong, as the last bad
    // lines below show.
    EXPECT_EQ(parse({"-h"}).action, Options::Help);
    EXPECT_EQ(parse({"--help", "--steady"}).action, Options::Help);
    EXPECT_EQ(parse({"--size", "600", "--help"}).action, Options::Help);
    EXPECT_EQ(parse({"--help", "-V"}).action, Options::Help);
    EXPECT_EQ(parse({"--version"}).action, Options::Version);
    EXPECT_EQ(parse({"-V"}).action, Options::Version);
    EXPECT_EQ(parse({"-V", "--help"}).action, Options::Version);
    // rfind starting at position 0 matches only at the start, so this checks that the version line
    // begins with the program's name.
    EXPECT_EQ(Options::versionLine().rfind("quorbel ", 0), 0u);
    EXPECT_NE(Options::usage().find("--fullscreen"), std::string::npos);
}

// A refused command line. showHint separates lines that cannot be read at all (unknown options,
// missing values, stray words, values given to flags) from readable lines whose value is out of
// range.
struct BadLine {
    std::vector<std::string> args;
    const char* errorPart;  // what the one-line error must mention
    bool showHint;          // a malformed line also gets the hint to try --help
};

TEST(OptionsTest, BadCommandLinesAreRefusedWithOneLine)
{
    // A size must be at least 400, and a speed must lie from 0.25 to 16. --speed and --headless
    // each need --replay. Overflowing, empty, nan and inf values are refused like any other bad
    // number. A -geometry size must be square and at least 400, must give both place numbers or
    // neither, and must not come with --size.
    const BadLine cases[] = {
        {{"--size", "399"}, "--size", false},
        {{"--size", "0"}, "400", false},
        {{"--size", "-800"}, "--size", false},
        {{"--size", "800px"}, "800px", false},
        {{"--size", ""}, "--size", false},
        {{"--size", "99999999999999999999"}, "--size", false},
        {{"--speed", "0.2", "--replay", "f"}, "0.25 to 16", false},
        {{"--speed", "16.5", "--replay", "f"}, "--speed", false},
        {{"--speed", "nan", "--replay", "f"}, "--speed", false},
        {{"--speed", "inf", "--replay", "f"}, "--speed", false},
        {{"--speed", "2"}, "--replay", false},
        {{"--headless"}, "--replay", false},
        {{"--record", "a", "--replay", "b"}, "together", false},
        {{"--steady", "--replay", "b"}, "the recording says how its game steps", false},
        {{"--bogus"}, "--bogus", true},
        {{"--steady=yes"}, "'--steady' takes no value", true},
        {{"--fullscreen=1"}, "'--fullscreen' takes no value", true},
        {{"--headless=x", "--replay", "f"}, "'--headless' takes no value", true},
        {{"-x"}, "-x", true},
        {{"--size"}, "--size", true},
        {{"--record"}, "--record", true},
        {{"stray"}, "stray", true},
        {{"-geometry", "600x500"}, "square", false},
        {{"-geometry", "300x300+0+0"}, "400", false},
        {{"-geometry", "600x600+5"}, "600x600+5", false},
        {{"-geometry", "600x"}, "-geometry", false},
        {{"-geometry", "x600"}, "-geometry", false},
        {{"-geometry", "big"}, "-geometry", false},
        {{"-geometry", ""}, "-geometry", false},
        {{"-geometry", "="}, "-geometry", false},
        {{"-geometry", "600x600", "--size", "600"}, "together", false},
        {{"-geometry"}, "-geometry", true},
        {{"-display"}, "-display", true},
        {{"--help=yes"}, "'--help' takes no value", true},
        {{"--help", "extra"}, "unexpected argument 'extra'", true},
        {{"-V", "extra"}, "unexpected argument 'extra'", true},
        {{"--version", "--bogus"}, "unknown option '--bogus'", true},
        {{"--help", "--size", "1"}, "--size", false},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        const Options o = parse(c.args);
        EXPECT_EQ(o.action, Options::Invalid);
        EXPECT_NE(o.error.find(c.errorPart), std::string::npos) << o.error;
        EXPECT_EQ(o.error.find('\n'), std::string::npos);
        EXPECT_EQ(o.showHint, c.showHint);
    }
}

TEST(OptionsTest, FilesAreRelativeToWhereTheLauncherWasStarted)
{
    // The launcher starts the game in its data folder and names the player's folder.
    struct Case {
        const char* startDir;  // nullptr: not set
        const char* given;
        const char* expected;
    };
    // A relative file name is joined to QUORBEL_START_DIR only when that directory is absolute,
    // and the join leaves ".." as written. An absolute file name, or an unset or relative
    // directory, keeps the name as given.
    const Case cases[] = {
        {nullptr, "game.qrec", "game.qrec"},
        {"/home/ann/games", "game.qrec", "/home/ann/games/game.qrec"},
        {"/home/ann/games", "../bug.qrec", "/home/ann/games/../bug.qrec"},
        {"/home/ann/games", "/tmp/game.qrec", "/tmp/game.qrec"},
        {"relative/dir", "game.qrec", "game.qrec"},
    };
    for (const Case& c : cases) {
        // setenv and unsetenv change the whole process's environment, so each case sets its own
        // value and the last line clears it for the tests that follow.
        if (c.startDir)
            setenv("QUORBEL_START_DIR", c.startDir, 1);
        else
            unsetenv("QUORBEL_START_DIR");
        EXPECT_EQ(parse({"--record", c.given}).recordPath, c.expected) << c.given;
        EXPECT_EQ(parse({"--replay", c.given}).replayPath, c.expected) << c.given;
    }
    unsetenv("QUORBEL_START_DIR");
}

TEST(OptionsTest, ParsingTwiceGivesTheSameAnswer)
{
    // getopt keeps state between calls; each parse must start afresh.
    EXPECT_EQ(parse({"--bogus"}).action, Options::Invalid);
    // The same line parsed twice in a row, after a refused line, must give 600 both times.
    EXPECT_EQ(parse({"--size", "600"}).size, 600);
    EXPECT_EQ(parse({"--size", "600"}).size, 600);
}

}  // namespace

namespace {

// Once the desktop is known, a size it cannot hold is refused with the real range: the
// largest square window that fits with its frame beside the panels.
TEST(OptionsScreen, SizeUpToWhatTheScreenHolds)
{
    struct Case {
        std::vector<std::string> args;
        int largestSide;
        const char* error;  // "" when the window fits
    };
    // With no size asked for, sizeError accepts any screen, even one of 300. An explicit size must
    // lie from 400 to largestSide. The message names the option that gave the size and quotes only
    // the size, so -geometry 800x800+0+0 is quoted as 800. A screen under 400 gets its own
    // message.
    const Case cases[] = {
        {{}, 1024, ""},
        {{}, 300, ""},
        {{"--fullscreen"}, 480, ""},
        {{"--size", "1024"}, 1024, ""},
        {{"--size", "1025"}, 1024,
         "--size wants a whole number of pixels from 400 to 1024 (what this screen holds with the window's frame "
         "and the panels), not '1025'"},
        {{"-geometry", "800x800+0+0"}, 719,
         "-geometry wants a whole number of pixels from 400 to 719 (what this screen holds with the window's frame "
         "and the panels), not '800'"},
        {{"--size", "400"}, 350,
         "--size wants a window of at least 400 pixels, and this screen holds only 350 (with the window's frame and "
         "the panels)"},
        {{"--size", "400"}, 400, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"quorbel"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Options o = Options::parse(args);
        ASSERT_EQ(o.action, Options::Play);
        EXPECT_EQ(o.sizeError(c.largestSide), c.error) << c.largestSide;
    }
}

}  // namespace

namespace {

// A missing file reads as an empty string instead of failing here; the ASSERT_FALSE checks in the
// help test catch that.
std::string readSource(const char* path)
{
    std::ifstream in(std::string(QUORBEL_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// text with every "from" replaced by "to".
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // Each search resumes after the inserted text, so a "to" that contains "from" is never
    // replaced again. Replacing "\-" with "-" moves on by one character each time.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every long option ("--" and lower-case letters) that text names, and GLUT's -geometry and
// -display wherever they stand.
std::vector<std::string> optionsNamed(const std::string& text)
{
    // A long option is "--" followed by at least one lower-case letter. The name stops at the
    // first other character, so "--speed=0.25" gives "--speed" and a bare "--" gives nothing.
    // Every occurrence is kept, repeats included.
    std::vector<std::string> names;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        std::size_t end = at + 2;
        while (end < text.size() && text[end] >= 'a' && text[end] <= 'z')
            ++end;
        if (end > at + 2)
            names.push_back(text.substr(at, end - at));
    }
    // The GLUT names have a single dash, so they are found by plain search, and each place they
    // occur adds another entry.
    for (const std::string glut : {"-geometry", "-display"}) {
        for (std::size_t at = text.find(glut); at != std::string::npos; at = text.find(glut, at + 1))
            names.push_back(glut);
    }
    return names;
}

// A newcomer reading --help learns how to play, and every option it lists is also in the
// README and the manual page (where a dash is written "\-").
TEST(OptionsHelp, TellsHowToPlayAndAgreesWithTheDocuments)
{
    const std::string help = Options::usage();
    // These phrases must appear in the help word for word, so rewording the help means changing
    // this list too.
    for (const char* control : {"drag it near the tower", "w zooms out", "s zooms in", "edge of the view", "F11",
                                "p or Escape pauses"})
        EXPECT_NE(help.find(control), std::string::npos) << control;

    const std::string readme = readSource("README.md");
    std::string manual = readSource("dist/quorbel.6.in");
    // The manual page writes each dash as "\-" and switches fonts with "\fR", "\fB" and "\fI".
    // Removing these lets "--size" match where the source reads "\fB\-\-size\fR".
    manual = replaceAll(manual, "\\-", "-");
    for (const char* font : {"\\fR", "\\fB", "\\fI"})
        manual = replaceAll(manual, font, "");
    // A missing file reads as empty; stopping here reports that once, rather than as one failure
    // per option.
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(manual.empty());
    int seen = 0;
    for (const std::string& name : optionsNamed(help)) {
        ++seen;
        EXPECT_NE(readme.find(name), std::string::npos) << name << " is not in README.md";
        EXPECT_NE(manual.find(name), std::string::npos) << name << " is not in the manual page";
    }
    // seen counts occurrences, repeats included. Requiring at least 10 keeps a help text that has
    // lost its options from passing with nothing checked.
    EXPECT_GE(seen, 10);
}

// The help reads on an 80-column terminal without a line wrapping.
TEST(OptionsHelp, FitsSeventyNineColumns)
{
    std::istringstream help(Options::usage());
    int lines = 0;
    // std::string's size counts bytes, so a character beyond ASCII uses more of the 79 than it
    // shows on screen.
    for (std::string line; std::getline(help, line); ++lines)
        EXPECT_LE(line.size(), 79u) << line;
    // Requiring at least 20 lines keeps an empty or cut-short help from passing the width check.
    EXPECT_GE(lines, 20);
    EXPECT_STREQ(Options::hint(), "Try 'quorbel --help' for more information.");
}

}  // namespace
