#pragma once

#include <string>
#include <vector>

#include "app/GameSettings.h"

// The game's own command line. GLUT's X options (-display NAME, -geometry WxH+X+Y,
// -direct, -indirect, -iconic, -gldebug, -sync) are left for glutInit; the game reads
// the display's name and the geometry too, a size in -geometry counting as --size.
// Without options the game starts as it always has: an 800 x 800 window on the title.
class Options {
public:
    // What main does after parsing.
    enum Action {
        Play,     // open the window (and record or replay if asked)
        Help,     // print the usage on stdout, exit 0
        Version,  // print "quorbel <version>" on stdout, exit 0
        Invalid,  // print the error (and the hint, if showHint) on stderr, exit 2
        Verify,   // --verify FILE...: replay each file headless and say what it proves
        Records,  // --records: the best verified games of the replays folder
    };

    static constexpr int minSize = 400;       // smallest --size, pixels
    static constexpr double minSpeed = 0.25;  // --speed range, times the recorded pace
    static constexpr double maxSpeed = 16.0;

    // Parses args (args[0] is the program name) with getopt_long.
    static Options parse(const std::vector<std::string>& args);
    // The --help text.
    static std::string usage();
    // The line that follows the error of a malformed command line.
    static const char* hint() { return "Try 'quorbel --help' for more information."; }
    // The error for a size (--size or -geometry) larger than largestSide, the largest
    // window the screen holds with its frame and panels, or "" when the window fits (or
    // no size was given).
    std::string sizeError(int largestSide) const;
    // The game's version, "1.0.0": what --version shows and a recording carries.
    static const char* version();
    // "quorbel 1.0.0".
    static std::string versionLine();

    Action action = Play;
    std::string error;       // one line without the program name, when Invalid
    bool showHint = false;   // a malformed line: hint() follows the error
    bool fullscreen = false; // --fullscreen
    int size = 0;            // --size N (or -geometry NxN) in pixels; 0 when not given (800 x 800)
    std::string sizeOption;  // the option that gave the size: "--size" or "-geometry"
    bool placed = false;     // -geometry gave a position for the window's top-left corner
    int x = 0;               // -geometry's offsets, pixels from the screen's left or right
    int y = 0;               // and top or bottom edge
    bool fromRight = false;  // -geometry -X: x counts from the right edge
    bool fromBottom = false; // -geometry -Y: y counts from the bottom edge
    std::string display;     // -display NAME, "" for $DISPLAY
    std::string recordPath;  // --record FILE
    std::string replayPath;  // --replay FILE
    double speed = 1.0;      // --speed K: pace of a replay in the window
    bool headless = false;   // --headless: check a replay without window, sound or GL
    std::vector<std::string> verifyPaths;  // --verify FILE...
    // The new game's settings the options ask for (--steady); the seed comes from the clock.
    GameSettings settings;
};
