// Records the replay corpus: short games of the soak test's scripted player, each leaning
// on one part of the game, written as recordings into the folder given. tools/record-corpus.sh
// runs it and stores each game's expected summary line beside it.
//
//   quorbel_record_corpus FOLDER
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "FormatOne.h"
#include "RecordingPlayer.h"
#include "WorldFixture.h"
#include "app/Game.h"
#include "replay/Recorder.h"
#include "replay/ReplayFormat.h"

namespace {

// How a corpus game is played.
struct Recipe {
    const char* name;
    unsigned seed;       // the game's random stream
    unsigned playerSeed; // the player's dice
    double seconds;      // game time
    enum Clock { Synced60, Unsynced, Usual } clock;
    enum Lean { Ladder, Struts, Mixed } lean;
    // Played as the versions before the pause played (p and Escape did nothing, a held
    // ball stayed behind a moving view) and written in their format, 1; the player
    // presses p and Escape now and then all the same.
    bool formatOne = false;
};

const Recipe recipes[] = {
    // The frame times a display synced at 60 Hz gives: 16 and 17 ms.
    {"ladder-60hz", 11, 101, 90.0, Recipe::Synced60, Recipe::Ladder},
    // An unsynced display, as the tests under Xvfb run: 5 to 10 ms.
    {"struts-unsynced", 12, 202, 60.0, Recipe::Unsynced, Recipe::Struts},
    // Everything the player does, stalls of seconds and zooming included.
    {"stalls-zoom", 13, 303, 120.0, Recipe::Usual, Recipe::Mixed},
    // A game of format 1 with p and Escape pressed in play: they change nothing.
    {"pause-keys-format1", 14, 404, 90.0, Recipe::Synced60, Recipe::Mixed, true},
};

class CorpusPlayer : public scripted::RecordingPlayer {
public:
    CorpusPlayer(const Recipe& r, Recorder& rec) : RecordingPlayer(r.playerSeed, rec), recipe(r) {}

    double usualFrameTime() override
    {
        switch (recipe.clock) {
        case Recipe::Synced60:
            return (++tick % 3 == 0) ? 0.016 : 0.017;
        case Recipe::Unsynced:
            return 0.005 + 0.001 * dice.below(6);
        case Recipe::Usual:
            break;
        }
        return RecordingPlayer::usualFrameTime();
    }

    scripted::Target chooseTarget() override
    {
        if (recipe.lean == Recipe::Ladder)
            return dice.chance(0.9) ? nodeTarget() : anywhereTarget();
        if (recipe.lean == Recipe::Struts)
            return dice.chance(0.5) ? strutTarget() : nodeTarget();
        return RecordingPlayer::chooseTarget();
    }

    // Mostly building; the mixed game also zooms, scrolls, waits and stalls.
    void playOn()
    {
        if (recipe.formatOne && dice.chance(0.1))
            keyPress(dice.chance(0.5) ? 'p' : 27, 400, 400);
        if (recipe.lean == Recipe::Mixed)
            move();
        else
            build();
    }

private:
    const Recipe& recipe;
    long tick = 0;
};

bool record(const Recipe& recipe, const std::string& folder)
{
    Camera::instance().windowWidth = 800;
    Camera::instance().windowHeight = 800;
    const GameSettings settings =
        recipe.formatOne ? [&] { GameSettings s = ReplayFormat::settingsOfFormat(1); s.seed = recipe.seed; return s; }() : GameSettings{recipe.seed};
    Game::instance().start(settings);
    Recorder recorder;
    const std::string path = folder + "/" + recipe.name + ".qrec";
    if (!recorder.open(path, settings)) {
        std::fprintf(stderr, "record_corpus: %s\n", recorder.error().c_str());
        return false;
    }
    CorpusPlayer player(recipe, recorder);
    player.startPlaying();
    // Balls are falling: the player waits for them to reach the tower.
    player.play(12.0);
    while (player.tally.gameTime < recipe.seconds && player.fault.empty())
        player.playOn();
    player.finish();
    recorder.close();
    if (recipe.formatOne) {
        std::ifstream in(path, std::ios::binary);
        const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        in.close();
        const std::string old = testformat::formatOne(written);
        std::ofstream(path, std::ios::binary).write(old.data(), static_cast<std::streamsize>(old.size()));
    }
    std::printf("%s: %ld frames, %.1f s, %d nodes, %d struts, %d let go, %d stalls\n", path.c_str(),
                player.tally.frames, player.tally.gameTime, player.tally.nodes, player.tally.struts,
                player.tally.letGo, player.tally.stalls);
    return player.fault.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const Recipe& recipe : recipes) {
        // Each game starts from a fresh game.
        testplay::freshPlay();
        gameState = Title;
        swarm.spawned = 0;
        if (!record(recipe, argv[1]))
            return 1;
    }
    return 0;
}
