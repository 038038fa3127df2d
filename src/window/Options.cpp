/*
 * Turns the command line into an Options value and writes the --help text and the size error that
 * go with it. parse first takes GLUT's X options out of the arguments, keeping the display name
 * and the geometry, and then hands the rest to getopt_long. Values pass through small checked
 * parsers for numbers and the geometry. Once everything is read, parse refuses options that cannot
 * go together, and only then makes relative file names absolute from the start folder. Every error
 * comes back as an Options of action Invalid built by invalid(); nothing is printed here.
 */
#include "window/Options.h"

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
    // The later codes follow on one by one from 256, so none of them can equal a short option's
    // character.
    speedOption = 256,
    headlessOption,
    steadyOption,
    verifyOption,
    recordsOption,
};

// getopt_long needs the all-zero entry to find the table's end; with a null flag pointer it
// returns each entry's last field as the option's code.
const option longOptions[] = {
    {"fullscreen", no_argument, nullptr, 'f'},
    {"size", required_argument, nullptr, 's'},
    {"record", required_argument, nullptr, 'r'},
    {"replay", required_argument, nullptr, 'p'},
    {"speed", required_argument, nullptr, speedOption},
    {"headless", no_argument, nullptr, headlessOption},
    {"steady", no_argument, nullptr, steadyOption},
    {"verify", no_argument, nullptr, verifyOption},
    {"records", no_argument, nullptr, recordsOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// GLUT's own X options, and whether each takes a value.
struct GlutOption {
    const char* name;
    bool takesValue;
};
// Only exact matches count, so "-display=:0" is not one of these and reaches getopt_long as an
// unknown option.
const GlutOption glutOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false}, {"-gldebug", false}, {"-sync", false},
};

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
    // strtol reports overflow only through errno, so errno is cleared first and a stale ERANGE
    // cannot refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // The bounds of plus or minus one billion keep the long inside an int on every platform. The
    // text must be used up whole: "12px" stops at 'p' and is refused.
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
    // strtod accepts "inf" and "nan", which isfinite turns away; the caller then checks the range,
    // so "0.1" parses here but fails as a --speed.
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
    // An absolute path, an empty one, or a start folder that is missing or not absolute leaves the
    // path unchanged. With QUORBEL_START_DIR=/tmp, "a.rec" becomes "/tmp/a.rec".
    if (path.empty() || path[0] == '/' || start == nullptr || start[0] != '/')
        return path;
    return std::string(start) + "/" + path;
}

// Reads digits at text[at...] into value; false when there are none or too many.
bool readNumber(const std::string& text, std::size_t& at, int& value)
{
    const std::size_t start = at;
    value = 0;
    // At most six digits are taken. The return then fails if a seventh digit follows, so "1234567"
    // stops at '7' and is refused instead of overflowing.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 6)
        value = value * 10 + (text[at++] - '0');
    return at > start && (at == text.size() || text[at] < '0' || text[at] > '9');
}

// X's geometry, [=][WxH][{+-}X{+-}Y], into o. False when it is malformed or its size is
// not square or smaller than the game's smallest window.
bool parseGeometry(const std::string& text, Options& o)
{
    // A leading '=' is skipped. start marks where the geometry proper begins, so that "=" or ""
    // alone, which read nothing, return false at the end.
    std::size_t at = text.empty() || text[0] != '=' ? 0 : 1;
    const std::size_t start = at;
    // A size is present only when the text does not open with a sign. "=800x800+10-20" reads 800
    // and 800 here, then x 10 from the left and y 20 from the bottom below.
    if (at < text.size() && text[at] != '+' && text[at] != '-') {
        int width = 0;
        int height = 0;
        if (!readNumber(text, at, width) || at >= text.size() || (text[at] != 'x' && text[at] != 'X'))
            return false;
        ++at;
        if (!readNumber(text, at, height) || width != height || width < Options::minSize)
            return false;
        // Width and height are equal by now, so one number holds the square's side.
        o.size = width;
        o.sizeOption = "-geometry";
    }
    if (at < text.size()) {
        // The offsets are read as unsigned digits; their signs go into fromRight and fromBottom,
        // so x and y stay non-negative.
        o.fromRight = text[at] == '-';
        ++at;
        if (!readNumber(text, at, o.x) || at >= text.size() || (text[at] != '+' && text[at] != '-'))
            return false;
        o.fromBottom = text[at] == '-';
        ++at;
        if (!readNumber(text, at, o.y) || at != text.size())
            return false;
        o.placed = true;
    }
    return at == text.size() && at > start;
}

Options invalid(std::string message, bool showHint = false)
{
    Options o;
    o.action = Options::Invalid;
    o.error = std::move(message);
    o.showHint = showHint;
    return o;
}

}  // namespace

Options Options::parse(const std::vector<std::string>& args)
{
    // getopt_long wants a mutable argv; GLUT's options are left out of it.
    // The display's name and the geometry are read here too.
    std::vector<std::string> ours;
    std::string display;
    std::string geometry;
    bool geometryGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Starting at 1 keeps args[0], the program's name, from ever being taken for a GLUT
        // option. Flag options such as -sync are dropped from ours and left for glutInit.
        const GlutOption* g = i > 0 ? findGlutOption(args[i]) : nullptr;
        if (g == nullptr) {
            ours.push_back(args[i]);
        } else if (g->takesValue) {
            // A value-taking GLUT option at the end of the line has nothing to take.
            if (++i >= args.size())
                return invalid(std::string("option '") + g->name + "' needs a value", true);
            if (std::strcmp(g->name, "-geometry") == 0) {
                geometry = args[i];
                geometryGiven = true;
            } else if (std::strcmp(g->name, "-display") == 0) {
                display = args[i];
            }
        }
    }
    // getopt_long reads argv[0] as the program's name, so an empty args gets one.
    if (ours.empty())
        ours.emplace_back("quorbel");
    // These pointers point into ours' strings, which are not touched again, so they stay valid for
    // every getopt_long call. The trailing null ends argv as C expects.
    std::vector<char*> argv;
    for (auto& a : ours)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    Options o;
    Action asked = Play;  // --help or --version, the first given
    bool speedGiven = false;
    opterr = 0;   // errors are reported by the caller, in the game's own words
    optind = 0;   // 0 also resets getopt's internal state between calls
    const int argc = static_cast<int>(ours.size());
    int c;
    // '+' stops at the first operand instead of moving operands to the end, and ':' makes a
    // missing value come back as ':' instead of '?'.
    while ((c = getopt_long(argc, argv.data(), "+:fs:r:p:hV", longOptions, nullptr)) != -1) {
        switch (c) {
        case 'f':
            o.fullscreen = true;
            break;
        case 's':
            // Only the lower bound is checked here; the largest size depends on the screen and is
            // checked later by sizeError.
            if (!parseInt(optarg, o.size) || o.size < minSize)
                return invalid("--size wants a whole number of pixels from 400 up to what the screen holds, not '" +
                               PrintableName::of(optarg) + "'");
            o.sizeOption = "--size";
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
            speedGiven = true;
            break;
        case headlessOption:
            o.headless = true;
            break;
        case steadyOption:
            o.settings.steady = true;
            break;
        case verifyOption:
        case recordsOption:
            // --verify or --records given twice is refused too, since action is no longer Play by
            // then.
            if (o.action != Play)
                return invalid("--verify and --records cannot be used together");
            o.action = c == verifyOption ? Verify : Records;
            break;
        // The rest of the line is still read: anything wrong in it is refused, as without.
        case 'h':
            // Only the first of --help and --version takes effect: with "-V -h", asked stays
            // Version.
            asked = asked == Play ? Help : asked;
            break;
        case 'V':
            asked = asked == Play ? Version : asked;
            break;
        case ':':
            // optind already points past the option that lacks its value, so that option sits one
            // place before it.
            return invalid("option '" + PrintableName::of(argv[optind - 1]) + "' needs a value", true);
        default: {
            // A long option given a value it does not take ("--steady=yes") comes back with
            // that option's own code, which need not be a character.
            const std::string given = argv[optind - 1];
            // An unknown long option leaves optopt at 0 and falls through to the last message,
            // which shows the whole argument.
            if (optopt != 0 && given.rfind("--", 0) == 0 && given.find('=') != std::string::npos)
                return invalid("option '" + PrintableName::of(given.substr(0, given.find('='))) + "' takes no value", true);
            if (optopt != 0)
                return invalid("unknown option '-" + PrintableName::of(std::string(1, static_cast<char>(optopt))) + "'", true);
            return invalid("unknown option '" + PrintableName::of(given) + "'", true);
        }
        }
    }
    // --verify takes every argument after the options as a file to verify.
    for (; o.action == Verify && optind < argc; ++optind)
        o.verifyPaths.push_back(fromStartDir(argv[optind]));
    if (optind < argc)
        return invalid("unexpected argument '" + PrintableName::of(argv[optind]) + "'", true);
    // --help and --version answer whatever well-formed options come with them.
    if (asked != Play) {
        // A fresh Options is returned, so main sees none of the other options, paths or settings
        // that were parsed.
        Options answer;
        answer.action = asked;
        return answer;
    }
    if (o.action == Verify && o.verifyPaths.empty())
        return invalid("--verify needs at least one FILE", true);
    // These are all options of a game in the window or of a replay, which --verify and --records
    // never run.
    const bool playing = !o.recordPath.empty() || !o.replayPath.empty() || o.headless || o.settings.steady;
    if (o.action != Play && playing)
        return invalid(std::string(o.action == Verify ? "--verify" : "--records") +
                       " cannot be used with --record, --replay, --headless or --steady");

    o.display = display;
    if (geometryGiven) {
        // size is still what --size set, 0 without it. If parseGeometry then overwrites
        // sizeOption, both gave a size: "--size 500 -geometry 600x600" is refused. "--size 500
        // -geometry +0+0" is accepted, since a position alone leaves sizeOption as "--size".
        const int sizeGiven = o.size;
        if (!parseGeometry(geometry, o))
            return invalid("-geometry wants WxH+X+Y with a square size from 400 up to what the screen holds, not '" +
                           PrintableName::of(geometry) + "'");
        if (sizeGiven > 0 && o.sizeOption == "-geometry")
            return invalid("--size and a size in -geometry cannot be used together");
    }
    if (!o.recordPath.empty() && !o.replayPath.empty())
        return invalid("--record and --replay cannot be used together");
    if (o.headless && o.replayPath.empty())
        return invalid("--headless needs --replay FILE");
    if (o.settings.steady && !o.replayPath.empty())
        return invalid("--steady cannot be used with --replay: the recording says how its game steps");
    if (speedGiven && o.replayPath.empty())
        return invalid("--speed needs --replay FILE");
    // This runs after every check, so the refusals show the names as given; fromStartDir leaves an
    // empty path empty.
    o.recordPath = fromStartDir(o.recordPath);
    o.replayPath = fromStartDir(o.replayPath);
    return o;
}

std::string Options::usage()
{
    // A test holds the keys described here against KeyTable::all(), so a key added there needs its
    // words here too.
    return "Usage: quorbel [OPTION]...\n"
           "  or:  quorbel --verify FILE...\n"
           "  or:  quorbel --records\n"
           "Build a tower of balls and springs as high as you can.\n"
           "\n"
           "How to play: click through the title and the instructions. Press the left\n"
           "button near a free ball, drag it near the tower and let go: it joins the\n"
           "tower. w zooms out, s zooms in; the pointer near an edge of the view scrolls\n"
           "that way, and Home brings the view back over the top of the tower;\n"
           "p or Escape pauses and resumes; F11 switches to the full screen and back.\n"
           "Close the window or press Ctrl+Q to quit.\n"
           "\n"
           "  -f, --fullscreen     start fullscreen (F11 toggles fullscreen while playing)\n"
           "  -s, --size=N         play in a window of N x N pixels, from 400 up to what\n"
           "                       the screen holds with the window's frame and the\n"
           "                       panels; without it the window is 800 x 800, or the\n"
           "                       largest square that fits on a lower screen\n"
           "      --steady         advance the world in fixed steps of 1/120 s, so that the\n"
           "                       tower stands the same on every screen, whatever its\n"
           "                       frame rate (without it each frame moves the world by\n"
           "                       the time it took)\n"
           "  -r, --record=FILE    record the game into FILE while playing\n"
           "  -p, --replay=FILE    play back the game recorded in FILE (close the window to\n"
           "                       end); your mouse and keys reach only the viewer: Space\n"
           "                       pauses, Left and Right jump 10 s, Home and End to the\n"
           "                       start and the end, + and - change the pace; a click in\n"
           "                       the bar along the bottom jumps there\n"
           "      --speed=K        replay at K times the recorded pace (0.25 to 16)\n"
           "      --headless       with --replay: check the recording without a window and\n"
           "                       print a summary; exit status 1 if it diverged\n"
           "      --verify FILE... replay each recording headless, one per core, and print\n"
           "                       what it proves (its best height, balls and time of play)\n"
           "                       or where it parts from its record; exit status 1 if any\n"
           "                       diverged, 2 if any is no whole recording of this version\n"
           "      --records        print the ten best verified games of the replays folder\n"
           "                       (F2's saves and any recording copied there), by best\n"
           "                       height; files that do not verify are listed apart\n"
           "  -h, --help           show this help and exit\n"
           "  -V, --version        show the version and exit\n"
           "\n"
           "F12 saves a screenshot of the view (PNG) into the Quorbel folder of your\n"
           "Pictures folder, else $XDG_DATA_HOME/quorbel/screenshots. F2 saves the game so\n"
           "far as a recording into $XDG_DATA_HOME/quorbel/replays (~/.local/share/...).\n"
           "h on the title shows the best verified games of that folder; a digit or a click\n"
           "on a row plays one back. Verifications are kept by each file's content in\n"
           "$XDG_CACHE_HOME/quorbel (~/.cache/quorbel), so a file is replayed once.\n"
           "\n"
           "A recording that asks for more than hands can do (over 8 button presses at\n"
           "once or 20 a second, too many events or frames of 0 ms, more work than its\n"
           "size allows) is refused with status 2.\n"
           "\n"
           "GLUT's X options (-display NAME, -sync, ...) are also accepted.\n"
           "-geometry NxN+X+Y places the window's top-left corner at X, Y (-X, -Y: from\n"
           "the right and bottom edges); its size, square, counts as --size N.\n"
           "Exit status: 0 when all went well, 1 when the game could not start (or a replay\n"
           "diverged), 2 for a bad command line or a recording that cannot be used.\n";
}

std::string Options::sizeError(int largestSide) const
{
    // When no size was given, size is 0 and this returns "" for any screen that holds at least a
    // zero-pixel window.
    if (size <= largestSide)
        return "";
    // A screen too small for the 400-pixel minimum gets its own message, since a range from 400 to
    // a smaller number would make no sense.
    if (largestSide < minSize)
        return sizeOption + " wants a window of at least 400 pixels, and this screen holds only " +
               std::to_string(largestSide) + " (with the window's frame and the panels)";
    // With size 900 and largestSide 768, this reads "--size wants a whole number of pixels from
    // 400 to 768 (...), not '900'".
    return sizeOption + " wants a whole number of pixels from 400 to " + std::to_string(largestSide) +
           " (what this screen holds with the window's frame and the panels), not '" + std::to_string(size) + "'";
}

const char* Options::version()
{
    // This is the string a recording carries, so --version and the recordings always agree.
    return gameVersion();
}

std::string Options::versionLine()
{
    return std::string("quorbel ") + version();
}
