/*
 * Turns the command line into an Options value. It drops GLUT's X options and their values, runs
 * getopt_long over the rest, checks each value and then the combinations of options, and resolves
 * the file paths against the folder the player started in. Every failure comes back as an Invalid
 * Options carrying a message rather than being printed, and help or version end the parse at once.
 * The size's upper bound waits for screenError, which needs the screen's dimensions.
 */
#include "app/Options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/PrintableName.h"
#include "app/Version.h"

namespace {

// Long options without a short form get codes above the character range.
enum LongOnly {
    // Codes from 256 up cannot collide with any short option letter getopt_long returns;
    // headlessOption follows as 257.
    speedOption = 256,
    headlessOption,
};

// The all-null entry ends the table for getopt_long; each short code here must match a letter of
// the option string given to it.
const option longOptions[] = {
    {"fullscreen", no_argument, nullptr, 'f'},
    {"size", required_argument, nullptr, 's'},
    {"record", required_argument, nullptr, 'r'},
    {"replay", required_argument, nullptr, 'p'},
    {"speed", required_argument, nullptr, speedOption},
    {"headless", no_argument, nullptr, headlessOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// GLUT's own X options, and whether each takes a value.
struct GlutOption {
    const char* name;
    bool takesValue;
};
const GlutOption glutOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false}, {"-gldebug", false}, {"-sync", false},
};

// Only an exact match counts, so a form such as "-display=name" is not recognised and goes on to
// getopt_long.
const GlutOption* findGlutOption(const std::string& arg)
{
    for (const auto& o : glutOptions) {
        if (arg == o.name)
            return &o;
    }
    return nullptr;
}

// A whole decimal number and nothing else.
bool parseInt(const char* text, int& value)
{
    // strtol sets errno only on failure, so it is cleared first so that a stale ERANGE is not
    // mistaken for overflow.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Rejects empty text, trailing characters ("800px" stops at 'p'), overflow, and anything
    // beyond ±1e9, so the cast to int below cannot overflow.
    if (end == text || *end != '\0' || errno == ERANGE || v < -1000000000L || v > 1000000000L)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool parseDouble(const char* text, double& value)
{
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // strtod accepts text such as "inf" and "nan"; isfinite turns those away as well.
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// A file the player names is relative to where the player started the game. The launcher
// changes into the game's data folder first and passes that place on in QUORBEL_START_DIR.
std::string fromStartDir(const std::string& path)
{
    const char* start = std::getenv("QUORBEL_START_DIR");
    // An empty path (option not given), an absolute path, or a missing or relative start folder
    // leaves the path as it is; "game.rec" with the start folder "/home/p" becomes
    // "/home/p/game.rec".
    if (path.empty() || path[0] == '/' || start == nullptr || start[0] != '/')
        return path;
    return std::string(start) + "/" + path;
}

// showUsage asks the caller to print the usage as well; it is set for malformed command lines, not
// for bad values or combinations.
Options invalid(std::string message, bool showUsage = false)
{
    Options o;
    o.action = Options::Invalid;
    o.error = std::move(message);
    o.showUsage = showUsage;
    return o;
}

}  // namespace

Options Options::parse(const std::vector<std::string>& args)
{
    // getopt_long wants a mutable argv; GLUT's options are left out of it.
    std::vector<std::string> ours;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Index 0 is the program name and is never taken for a GLUT option; a GLUT option that
        // takes a value also skips the next argument.
        const GlutOption* g = i > 0 ? findGlutOption(args[i]) : nullptr;
        if (g == nullptr) {
            ours.push_back(args[i]);
        } else if (g->takesValue) {
            ++i;
        }
    }
    if (ours.empty())
        ours.emplace_back("quorbel");
    std::vector<char*> argv;
    // These pointers point into ours, which is not changed again while getopt_long runs.
    for (auto& a : ours)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Options o;
    bool speedGiven = false;
    opterr = 0;   // errors are reported by the caller, in the game's own words
    optind = 0;   // 0 also resets getopt's internal state between calls
    const int argc = static_cast<int>(ours.size());
    int c;
    // "+" stops at the first non-option instead of reordering the arguments; the leading ":" makes
    // a missing value come back as ':' rather than '?'.
    while ((c = getopt_long(argc, argv.data(), "+:fs:r:p:hV", longOptions, nullptr)) != -1) {
        switch (c) {
        case 'f':
            o.fullscreen = true;
            break;
        case 's':
            // Only the lower bound is checked here; a size too large for the screen is refused
            // later by screenError.
            if (!parseInt(optarg, o.size) || o.size < minSize)
                return invalid("--size wants a whole number of pixels from 400 up to what the screen holds, not '" +
                               PrintableName::of(optarg) + "'");
            break;
        case 'r':
            o.recordPath = optarg;
            break;
        case 'p':
            o.replayPath = optarg;
            break;
        case speedOption:
            if (!parseDouble(optarg, o.speed) || o.speed < minSpeed || o.speed > maxSpeed)
                return invalid("--speed wants a number from 0.25 to 16, not '" + PrintableName::of(optarg) + "'");
            // Recorded because o.speed keeps its default when the option is absent, so its value
            // cannot tell whether --speed was given.
            speedGiven = true;
            break;
        case headlessOption:
            o.headless = true;
            break;
        case 'h':
            // Help and version return at once, so any arguments after them are not checked, even
            // invalid ones.
            o.action = Help;
            return o;
        case 'V':
            o.action = Version;
            return o;
        case ':':
            // optind has already moved past the option that lacks its value, so argv[optind - 1]
            // names it.
            return invalid("option '" + PrintableName::of(argv[optind - 1]) + "' needs a value", true);
        default:
            // optopt holds the unknown letter of a short option; when it is 0 the unknown option
            // was a long one, and the whole argument is quoted instead.
            if (optopt != 0)
                return invalid("unknown option '-" + PrintableName::of(std::string(1, static_cast<char>(optopt))) + "'", true);
            return invalid("unknown option '" + PrintableName::of(argv[optind - 1]) + "'", true);
        }
    }
    // With "+" parsing stops at the first non-option, so anything left over is a stray argument.
    if (optind < argc)
        return invalid("unexpected argument '" + PrintableName::of(argv[optind]) + "'", true);

    // The combinations are checked after the loop, so the order in which the options were given
    // does not matter.
    if (!o.recordPath.empty() && !o.replayPath.empty())
        return invalid("--record and --replay cannot be used together");
    if (o.headless && o.replayPath.empty())
        return invalid("--headless needs --replay FILE");
    if (speedGiven && o.replayPath.empty())
        return invalid("--speed needs --replay FILE");
    o.recordPath = fromStartDir(o.recordPath);
    o.replayPath = fromStartDir(o.replayPath);
    return o;
}

std::string Options::usage()
{
    return "Usage: quorbel [OPTION]...\n"
           "Build a tower of balls and springs as high as you can.\n"
           "\n"
           "  -f, --fullscreen     start fullscreen (F11 toggles fullscreen while playing)\n"
           "  -s, --size=N         play in a window of N x N pixels, from 400 up to what the\n"
           "                       screen holds (the smaller of its width and height)\n"
           "  -r, --record=FILE    record the game into FILE while playing\n"
           "  -p, --replay=FILE    play back the game recorded in FILE (your mouse and keys\n"
           "                       do nothing; close the window to end)\n"
           "      --speed=K        replay at K times the recorded pace (0.25 to 16)\n"
           "      --headless       with --replay: check the recording without a window and\n"
           "                       print a summary; exit status 1 if it diverged\n"
           "  -h, --help           show this help and exit\n"
           "  -V, --version        show the version and exit\n"
           "\n"
           "Keys: w/s zoom, F11 full screen, F12 screenshot (PNG, into the Quorbel folder of\n"
           "your Pictures folder, else $XDG_DATA_HOME/quorbel/screenshots).\n"
           "A recording that asks for more than hands can do (over 8 button presses at once or\n"
           "20 a second, too many events or frames of 0 ms, more work than its size allows)\n"
           "is refused with status 2.\n"
           "\n"
           "GLUT's X options (-display NAME, -geometry WxH+X+Y, -sync, ...) are also accepted.\n"
           "Exit status: 0 when all went well, 1 when the game could not start (or a replay\n"
           "diverged), 2 for a bad command line or a recording that cannot be used.\n";
}

std::string Options::screenError(int screenWidth, int screenHeight) const
{
    // The window is square, so the smaller side bounds it: on a 1920 x 1080 screen a size of 1200
    // is refused, while 1080 passes.
    const int largest = std::min(screenWidth, screenHeight);
    if (size <= largest)
        return "";
    return "--size wants a whole number of pixels from 400 to " + std::to_string(largest) +
           " (what this screen holds), not '" + std::to_string(size) + "'";
}

const char* Options::version()
{
    return gameVersion();
}

std::string Options::versionLine()
{
    return std::string("quorbel ") + version();
}
