#pragma once

#include <string>
#include <vector>

// The game's own command line. GLUT's X options (-display NAME, -geometry WxH+X+Y,
// -direct, -indirect, -iconic, -gldebug, -sync) are left for glutInit and skipped here.
// Without options the game starts as it always has: an 800 x 800 window on the title.
class Options {
public:
    // What main does after parsing.
    enum Action {
        Play,     // open the window (and record or replay if asked)
        Help,     // print the usage on stdout, exit 0
        Version,  // print "quorbel <version>" on stdout, exit 0
        Invalid,  // print the error and the usage hint on stderr, exit 2
    };

    static constexpr int minSize = 400;       // smallest --size, pixels
    static constexpr double minSpeed = 0.25;  // --speed range, times the recorded pace
    static constexpr double maxSpeed = 16.0;

    // Parses args (args[0] is the program name) with getopt_long.
    static Options parse(const std::vector<std::string>& args);
    // The --help text.
    static std::string usage();
    // The error for a --size larger than a screen of width x height pixels holds, or ""
    // when the window fits (or no size was given).
    std::string screenError(int screenWidth, int screenHeight) const;
    // The game's version, "1.0.0": what --version shows and a recording carries.
    static const char* version();
    // "quorbel 1.0.0".
    static std::string versionLine();

    Action action = Play;
    std::string error;       // one line without the program name, when Invalid
    bool showUsage = false;  // an unknown option or stray argument: the usage follows the error
    bool fullscreen = false; // --fullscreen
    int size = 0;            // --size N in pixels; 0 when not given (800 x 800)
    std::string recordPath;  // --record FILE
    std::string replayPath;  // --replay FILE
    double speed = 1.0;      // --speed K: pace of a replay in the window
    bool headless = false;   // --headless: check a replay without window, sound or GL
};
