// A recorded game replayed in the window, as `quorbel --replay FILE` plays it, with every
// recorded frame drawn: the title, the instructions and the play, the tower growing as the
// player built it. The replay's clock is handed each recorded frame time in turn, so each
// display plays exactly the next recorded frame (the world advances by its recorded time)
// and draws it, however long the drawing takes. Each frame is timed from the display to the
// X server taking its picture, and is followed by an empty frame (clear and swap) in the
// same run, the unit the figures are also given in.
//
// Every digest the recording carries is checked as the replay goes, and the summary at the
// end is compared with the NAME.expected stored beside the recording, if there is one: a
// replay that parts from its recording stops the benchmark with status 1.
//
// From the build folder (the game reads ./res), one recording per run:
//
//   SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
//       ./bench/bench_replay_window ../tests/replays/ladder-60hz.qrec
//
// (the two lines as one command).
//
// It prints one line: the recording's name, the frames drawn, the digests checked, the
// median, 90th and 99th percentile and the longest of the drawn frames in milliseconds,
// the empty frame's median, and the four figures again in empty frames.
// tools/bench-replay-window.sh runs the corpus several times and prints the medians.
#include <getopt.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "app/Camera.h"
#include "app/Game.h"
#include "window/Viewport.h"
#include "window/WindowReplay.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayReader.h"

namespace {

using namespace frametiming;

// What the replay will play: each frame's recorded milliseconds, and how many digests
// (the end record's included) it will be checked against.
struct Timeline {
    std::vector<std::uint32_t> ms;
    long digests = 0;
};

// Reads the whole recording once before the window opens; a file the replay cannot play
// to its end record is refused here.
bool readTimeline(const std::string& path, Timeline& timeline)
{
    std::ifstream file(path, std::ios::binary);
    ReplayReader reader(file);
    if (!file || !reader.readHeader()) {
        std::fprintf(stderr, "bench_replay_window: %s: %s\n", path.c_str(),
                     file ? reader.error().c_str() : "cannot open the recording");
        return false;
    }
    ReplayReader::Frame frame;
    for (;;) {
        switch (reader.next(frame)) {
        case ReplayReader::GotFrame:
            timeline.ms.push_back(frame.ms);
            timeline.digests += frame.hasDigest ? 1 : 0;
            continue;
        case ReplayReader::End:
            ++timeline.digests;
            return true;
        case ReplayReader::CutShort:
            std::fprintf(stderr, "bench_replay_window: %s: the recording is cut short\n", path.c_str());
            return false;
        case ReplayReader::Bad:
            std::fprintf(stderr, "bench_replay_window: %s: %s\n", path.c_str(), reader.error().c_str());
            return false;
        }
    }
}

// The summary line stored beside the recording (NAME.expected), or "" without one.
std::string expectedSummary(const std::string& path)
{
    const std::size_t dot = path.rfind(".qrec");
    if (dot == std::string::npos)
        return "";
    std::ifstream file(path.substr(0, dot) + ".expected");
    std::string line;
    std::getline(file, line);
    return line;
}

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(".qrec");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void usage(FILE* out)
{
    std::fprintf(out, "usage: bench_replay_window RECORDING\n");
}

int fail(const std::string& path, const char* what)
{
    std::fprintf(stderr, "bench_replay_window: %s: %s\n", path.c_str(), what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    const option longOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    for (int c; (c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1;) {
        if (c == 'h') {
            usage(stdout);
            return 0;
        }
        usage(stderr);
        return 2;
    }
    if (optind + 1 != argc) {
        usage(stderr);
        return 2;
    }
    const std::string path = argv[optind];

    Timeline timeline;
    if (!readTimeline(path, timeline))
        return 2;
    ReplayPlayer player;
    if (!player.open(path)) {
        std::fprintf(stderr, "bench_replay_window: %s\n", player.error().c_str());
        return 2;
    }

    // The window the game opens for a replay, at its usual size.
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_DEPTH);
    Viewport::instance().setWantedSide(Camera::windowSize);
    glutInitWindowSize(Camera::windowSize, Camera::windowSize);
    glutCreateWindow("Quorbel! replay benchmark");
    Game::instance().init(player.settings());
    WindowReplay::attach(player);
    Camera::instance().reshape(Camera::windowSize, Camera::windowSize);

    // The replay's first display only starts its clock and draws the title as it stands;
    // the game decodes its sounds after that first picture. Neither is a recorded frame.
    player.display(0);
    waitForScreen();

    std::vector<double> drawn;
    std::vector<double> empty;
    drawn.reserve(timeline.ms.size());
    empty.reserve(timeline.ms.size());
    std::uint32_t now = 0;
    for (std::uint32_t ms : timeline.ms) {
        now += ms;
        const long before = player.frames;
        const auto start = Clock::now();
        player.display(now);
        waitForScreen();
        drawn.push_back(msSince(start));
        empty.push_back(emptyFrame());
        if (player.status() != ReplayPlayer::matched)
            return fail(path, "the replay parted from the recording (see above): its figures would not be this game's");
        // A frame of 0 ms is due with the one before it, which the replay then only steps.
        if (player.frames == before && ms != 0)
            return fail(path, "a display played no recorded frame");
    }
    if (!player.finished || player.frames != static_cast<long>(timeline.ms.size()))
        return fail(path, "the replay did not play every recorded frame");
    const std::string expected = expectedSummary(path);
    if (!expected.empty() && player.summary() != expected)
        return fail(path, ("the replay ended in another world than the one stored beside it: " + player.summary() +
                           " instead of " + expected).c_str());

    const double e50 = median(empty);
    const double figures[] = {median(drawn), quantile(drawn, 0.9), quantile(drawn, 0.99), quantile(drawn, 1.0)};
    std::printf("%-16s %6s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s\n", "recording", "frames", "digests", "median",
                "p90", "p99", "max", "empty", "x_med", "x_p90", "x_p99", "x_max");
    std::printf("%-16s %6zu %7ld", baseName(path).c_str(), drawn.size(), timeline.digests);
    for (double f : figures)
        std::printf(" %7.2f", f);
    std::printf(" %7.2f", e50);
    for (double f : figures)
        std::printf(" %7.2f", f / e50);
    std::printf("\n");
    return 0;
}
