#pragma once

// Recordings no player could make, built as a hostile file would be: the game is played
// in-process through Input and the Recorder, so every digest in the file is right and a
// replay has to do all the work the file asks for. Shared by the tests (small files, which
// the reader must refuse or play) and the benchmark (large ones, timed).

#include <cmath>
#include <cstdint>
#include <string>

#include "ReplayHelpers.h"
#include "app/TowerBuilder.h"

namespace testcrafted {

using namespace testreplay;

// How a crafted game asks for work after the title and the instructions.
struct Recipe {
    int attachesPerFrame = 100;    // balls picked up, dragged and let go on the tower before each frame
    std::uint32_t frameMs = 0;     // each frame's time
    int dragMoves = 4;             // pointer moves while a ball is held (each scans the tower)
    int extraMoves = 0;            // moves with no button held before each frame
    int oneMsEvery = 0;            // if not 0: every this many frames, one of 1 ms instead
    std::uint64_t bytes = 100000;  // stop once the recording holds about this many bytes
};

// Bytes of the records sent so far, near enough.
inline std::uint64_t& sentBytes()
{
    static std::uint64_t bytes = 0;
    return bytes;
}

// Plays one event into the recorder and Input, as main's GLUT callbacks do.
inline void send(Recorder& recorder, const ReplayEvent& e)
{
    sentBytes() += e.kind == ReplayEvent::Mouse ? 5 : 2;
    Session session;
    session.recorder = &recorder;
    session.handle(e);
}

inline void frame(Recorder& recorder, std::uint32_t ms)
{
    Game::instance().step(ms * 0.001);
    recorder.frame(ms);
    sentBytes() += 1;
}

// A ball in the view that the pointer can select, or nullptr.
inline const MassDude* ballInView()
{
    for (const MassDude* ball : swarm.dudes) {
        if (!ball->active)
            continue;
        const testplay::Pixel p = testplay::toPixel(ball->x, ball->y);
        if (p.x >= 0 && p.x <= 800 && p.y >= 0 && p.y <= 800)
            return ball;
    }
    return nullptr;
}

// One ball onto the tower: onto the ball, press, a few moves to a place beside a tower
// mass (a new node there, a strut or a ball let go, as the rules decide), release.
inline void attachOne(Recorder& recorder, const Recipe& recipe, long n)
{
    const MassDude* ball = ballInView();
    if (!ball)
        return;
    const testplay::Pixel from = testplay::toPixel(ball->x, ball->y);
    send(recorder, moveEvent(false, from.x, from.y));
    send(recorder, mouseEvent(0, 0, from.x, from.y));
    const Mass* near = towerMasses.elements[static_cast<std::size_t>(n * 7919) % towerMasses.elements.size()];
    const double angle = static_cast<double>(n % 360) * 0.0174533;
    const testplay::Pixel to = testplay::toPixel(near->x + 0.8 * std::cos(angle), near->y + 0.8 * std::sin(angle));
    for (int i = 1; i <= recipe.dragMoves; ++i)
        send(recorder, moveEvent(true, from.x + (to.x - from.x) * i / recipe.dragMoves,
                                 from.y + (to.y - from.y) * i / recipe.dragMoves));
    send(recorder, mouseEvent(0, 1, to.x, to.y));
}

// Clicks through the title and the instructions, frames of 16 ms, and leaves the pointer
// in the middle of the view.
inline void throughTheTitle(Recorder& recorder)
{
    for (int i = 0; i < 2; ++i) {
        send(recorder, mouseEvent(0, 0, 400, 400));
        send(recorder, mouseEvent(0, 1, 400, 400));
        frame(recorder, 16);
    }
    send(recorder, moveEvent(false, 400, 400));
}

// Writes the crafted game into path; returns the recording's size in bytes.
inline std::uint64_t craft(const std::string& path, const Recipe& recipe, std::uint32_t seed = 7)
{
    startGame(seed);
    Recorder recorder;
    recorder.open(path, GameSettings{seed});
    sentBytes() = 0;
    // Through the title and the instructions; then the view backs away until it holds the
    // height where new balls appear (every ball in reach of the pointer), and the balls
    // get a second to come.
    throughTheTitle(recorder);
    for (int i = 0; i < 40; ++i) {
        send(recorder, keyEvent('w', 400, 400));
        frame(recorder, 16);
    }
    for (int i = 0; i < 60; ++i)
        frame(recorder, 16);
    long n = 0;
    long frames = 0;
    while (sentBytes() < recipe.bytes) {
        for (int k = 0; k < recipe.attachesPerFrame; ++k, ++n)
            attachOne(recorder, recipe, n);
        for (int k = 0; k < recipe.extraMoves; ++k)
            send(recorder, moveEvent(false, 300 + (k * 37) % 200, 300 + (k * 11) % 200));
        ++frames;
        const bool oneMs = recipe.oneMsEvery > 0 && frames % recipe.oneMsEvery == 0;
        frame(recorder, oneMs ? 1 : recipe.frameMs);
    }
    recorder.close();
    return readFile(path).size();
}

// A steady game (fixed steps) that builds a pile for next to nothing in work and bytes,
// then makes the rest of the file pay for it: after the title, the pointer leaves the
// window (no edge scrolling), the view backs away and the balls come; then batches of
// [p, 8 balls attached, a frame of 9 ms (one step: the swarm fills up again), p, a paused
// frame of 400 ms (no step; it gives back the 8 presses)], then either a tail of frames
// of 0 ms (1 ms after every thousand), each of which refreshes every spring of the pile,
// or frames with a ball held and moved as often as the longest frame allows, each move
// looking at every mass and spring, and such moves after the last frame too.
struct PileRecipe {
    int presses = 200;             // balls attached in the pile, 8 a batch
    std::uint64_t tailBytes = 0;   // bytes of the frames of 0 and 1 ms after it
    int heldMoves = 0;             // moves of a held ball before each last frame (up to 65534) ...
    int heldFrames = 1;            // ... in this many frames
    int closingMoves = 0;          // and after the last frame, before the game closes
};

inline std::uint64_t craftPile(const std::string& path, const PileRecipe& recipe, std::uint32_t seed = 7)
{
    testplay::freshPlay();
    GameSettings settings;
    settings.seed = seed;
    settings.steady = true;
    Game::instance().start(settings);
    Recorder recorder;
    recorder.open(path, settings);
    sentBytes() = 0;
    throughTheTitle(recorder);
    send(recorder, {ReplayEvent::Entry, 0, 0, 400, 400});
    for (int i = 0; i < 45; ++i)
        send(recorder, keyEvent('w', 400, 400));
    for (int i = 0; i < 181; ++i)
        frame(recorder, 16);
    Recipe attach;
    attach.dragMoves = 1;
    send(recorder, keyEvent('p', 400, 400));
    for (long n = 0; n < recipe.presses; n += 8) {
        send(recorder, keyEvent('p', 400, 400));
        for (long k = n; k < n + 8; ++k)
            attachOne(recorder, attach, k);
        frame(recorder, 9);
        send(recorder, keyEvent('p', 400, 400));
        frame(recorder, 400);
    }
    send(recorder, keyEvent('p', 400, 400));
    frame(recorder, 16);
    const std::uint64_t tailEnd = sentBytes() + recipe.tailBytes;
    // A frame of 0 ms in a steady game takes no step and only refreshes the springs from
    // masses that did not move, which changes nothing: the recording takes it without the
    // work (the replay does it all the same).
    for (long n = 1; sentBytes() < tailEnd; ++n) {
        if (n % 1001 == 0) {
            frame(recorder, 1);
        } else {
            recorder.frame(0);
            sentBytes() += 1;
        }
    }
    if (recipe.heldMoves > 0) {
        if (const MassDude* ball = ballInView()) {
            const testplay::Pixel from = testplay::toPixel(ball->x, ball->y);
            send(recorder, moveEvent(false, from.x, from.y));
            send(recorder, mouseEvent(0, 0, from.x, from.y));
            const Mass* top = towerMasses.elements.back();
            const testplay::Pixel to = testplay::toPixel(top->x + 0.5, top->y);
            for (int n = 0; n < recipe.heldFrames; ++n) {
                for (int i = 0; i < recipe.heldMoves; ++i)
                    send(recorder, moveEvent(true, to.x + i % 2, to.y - i % 3));
                const auto events = static_cast<std::uint32_t>(recipe.heldMoves + 2);
                frame(recorder, events <= 64 ? 16 : (events - 64 + 3) / 4);
            }
            for (int i = 0; i < recipe.closingMoves; ++i)
                send(recorder, moveEvent(true, to.x - i % 2, to.y + i % 3));
        }
    }
    recorder.close();
    return readFile(path).size();
}

}  // namespace testcrafted
