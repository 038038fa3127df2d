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
    for (int i = 0; i < 2; ++i) {
        send(recorder, mouseEvent(0, 0, 400, 400));
        send(recorder, mouseEvent(0, 1, 400, 400));
        frame(recorder, 16);
    }
    send(recorder, moveEvent(false, 400, 400));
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

}  // namespace testcrafted
