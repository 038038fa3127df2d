#pragma once

// The scripted player of the soak test, recording: it plays as the window does under
// --record, every input handed through the session to the recorder and then to Input, every frame of whole
// milliseconds (as GLUT's clock measures them) stepped as drawing would, then recorded.
#include <cmath>
#include <cstdint>
#include <string>

#include "ScriptedPlayer.h"
#include "WorldFixture.h"
#include "app/Game.h"
#include "replay/Recorder.h"

namespace scripted {

class RecordingPlayer : public ScriptedPlayer {
public:
    RecordingPlayer(unsigned seed, Recorder& r) : ScriptedPlayer(seed), recorder(r) { session.recorder = &r; }

    void frame(double dt) override
    {
        const auto ms = static_cast<std::uint32_t>(std::lround(dt * 1000.0));
        advance(ms * 0.001);
        session.frameDone(ms);
        ++tally.frames;
        tally.gameTime += ms * 0.001;
    }
    // The game's frame of that many seconds: stepped as drawing would leave the world.
    virtual void advance(double seconds) { Game::instance().step(seconds); }
    // Through the title and the instructions with a click each, a frame of each shown,
    // and the pointer to the middle of the view.
    void startPlaying()
    {
        frame(usualFrameTime());
        mouse(leftButton, down, 400, 400);
        mouse(leftButton, up, 400, 400);
        frame(usualFrameTime());
        mouse(leftButton, down, 400, 400);
        mouse(leftButton, up, 400, 400);
        passive(400, 400);
    }

    // A ball still held is let go; then two quiet seconds.
    void finish()
    {
        if (TowerBuilder::instance().heldDude)
            letGo(testplay::toPixel(Input::instance().worldX, Input::instance().worldY));
        play(2.0);
    }

protected:
    Recorder& recorder;
};

// Records the given game time of the scripted player's play into path, from a fresh game
// of that seed: the hour the replay benchmarks time.
inline void recordPlay(const std::string& path, std::uint32_t seed, std::uint32_t playerSeed, double seconds)
{
    testplay::freshPlay();
    Game::instance().start(GameSettings{seed});
    Recorder recorder;
    recorder.open(path, GameSettings{seed});
    RecordingPlayer player(playerSeed, recorder);
    player.startPlaying();
    while (player.tally.gameTime < seconds)
        player.move();
    player.finish();
    recorder.close();
}

}  // namespace scripted
