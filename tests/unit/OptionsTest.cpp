// The command line: every option alone and together, GLUT's own options left alone,
// and every way of getting it wrong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

Options parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "quorbel");
    return Options::parse(args);
}

TEST(OptionsTest, NoOptionsPlayTheUsualGame)
{
    const Options o = parse({});
    EXPECT_EQ(o.action, Options::Play);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_EQ(o.size, 0);
    EXPECT_TRUE(o.recordPath.empty());
    EXPECT_TRUE(o.replayPath.empty());
    EXPECT_DOUBLE_EQ(o.speed, 1.0);
    EXPECT_FALSE(o.headless);
}

TEST(OptionsTest, EveryOptionInEachForm)
{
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
}

TEST(OptionsTest, GlutOptionsAndTheirValuesAreLeftToGlut)
{
    const Options o = parse({"-display", ":3", "-sync", "--size", "500", "-geometry", "900x900+0+0",
                             "-iconic", "-gldebug", "-direct", "-indirect"});
    EXPECT_EQ(o.action, Options::Play) << o.error;
    EXPECT_EQ(o.size, 500);
}

TEST(OptionsTest, HelpAndVersionWinOverWhatFollows)
{
    EXPECT_EQ(parse({"--help", "--bogus"}).action, Options::Help);
    EXPECT_EQ(parse({"-h"}).action, Options::Help);
    EXPECT_EQ(parse({"--version"}).action, Options::Version);
    EXPECT_EQ(parse({"-V"}).action, Options::Version);
    EXPECT_EQ(Options::versionLine().rfind("quorbel ", 0), 0u);
    EXPECT_NE(Options::usage().find("--fullscreen"), std::string::npos);
}

struct BadLine {
    std::vector<std::string> args;
    const char* errorPart;  // what the one-line error must mention
    bool showUsage;         // a malformed line also gets the usage
};

TEST(OptionsTest, BadCommandLinesAreRefusedWithOneLine)
{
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
        {{"--bogus"}, "--bogus", true},
        {{"-x"}, "-x", true},
        {{"--size"}, "--size", true},
        {{"--record"}, "--record", true},
        {{"stray"}, "stray", true},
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
        EXPECT_EQ(o.showUsage, c.showUsage);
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
    const Case cases[] = {
        {nullptr, "game.qrec", "game.qrec"},
        {"/home/ann/games", "game.qrec", "/home/ann/games/game.qrec"},
        {"/home/ann/games", "../bug.qrec", "/home/ann/games/../bug.qrec"},
        {"/home/ann/games", "/tmp/game.qrec", "/tmp/game.qrec"},
        {"relative/dir", "game.qrec", "game.qrec"},
    };
    for (const Case& c : cases) {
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
    EXPECT_EQ(parse({"--size", "600"}).size, 600);
    EXPECT_EQ(parse({"--size", "600"}).size, 600);
}

}  // namespace

namespace {

// Once the screen is known, a --size it cannot hold is refused with the real range: the
// smaller of the screen's width and height.
TEST(OptionsScreen, SizeUpToWhatTheScreenHolds)
{
    struct Case {
        std::vector<std::string> args;
        int screenWidth, screenHeight;
        const char* error;  // "" when the window fits
    };
    const Case cases[] = {
        {{}, 1280, 1024, ""},
        {{"--fullscreen"}, 640, 480, ""},
        {{"--size", "1024"}, 1280, 1024, ""},
        {{"--size", "1025"}, 1280, 1024, "--size wants a whole number of pixels from 400 to 1024 (what this screen holds), not '1025'"},
        {{"--size", "1200"}, 1000, 1600, "--size wants a whole number of pixels from 400 to 1000 (what this screen holds), not '1200'"},
        {{"--size", "400"}, 400, 400, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"quorbel"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Options o = Options::parse(args);
        ASSERT_EQ(o.action, Options::Play);
        EXPECT_EQ(o.screenError(c.screenWidth, c.screenHeight), c.error) << c.screenWidth << "x" << c.screenHeight;
    }
}

}  // namespace
