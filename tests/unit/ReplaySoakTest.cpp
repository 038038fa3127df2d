// The soak test's scripted player records long play (frame times in whole milliseconds,
// stalls of seconds included) and the recording replays headless with every digest
// matching and the same final world.
//
// Game time defaults to 300 s (a few seconds in CI). The hour, from the build folder:
//
//   QUORBEL_REPLAY_SECONDS=3600 ./tests/quorbel_unit_tests --gtest_filter='ReplaySoakTest.*'
#include <gtest/gtest.h>

#include <cstdlib>

#include "ReplayHelpers.h"
#include "RecordingPlayer.h"

namespace {

using namespace testreplay;

const unsigned gameSeed = 20240607;
const unsigned playerSeed = 7654321;
const double defaultSeconds = 300.0;

double replaySeconds()
{
    const char* text = std::getenv("QUORBEL_REPLAY_SECONDS");
    const double seconds = text ? std::strtod(text, nullptr) : 0.0;
    return seconds > 0.0 ? seconds : defaultSeconds;
}

TEST(ReplaySoakTest, LongScriptedPlayReplaysWithEveryDigestMatching)
{
    const std::string path = tempDir() + "/soak.qrec";
    const double seconds = replaySeconds();
    startGame(gameSeed);
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, GameSettings{gameSeed})) << recorder.error();
    scripted::RecordingPlayer player(playerSeed, recorder);
    player.startPlaying();
    while (player.tally.gameTime < seconds)
        player.move();
    player.finish();
    ASSERT_EQ(player.fault, "");
    const std::uint64_t recorded = WorldDigest::compute();
    const int masses = towerMasses.count();
    recorder.close();
    const std::size_t size = readFile(path).size();
    std::printf("replay soak: %.0f s of play, %ld frames, %d nodes, %d struts, %d stalls: %zu bytes "
                "(%.0f bytes per hour)\n",
                player.tally.gameTime, player.tally.frames, player.tally.nodes, player.tally.struts,
                player.tally.stalls, size, size * 3600.0 / player.tally.gameTime);
    EXPECT_GE(player.tally.nodes, 5);
    EXPECT_GE(player.tally.stalls, 1);

    const HeadlessRun run = replayHeadless(path);
    std::printf("replay soak: %s", run.out.c_str());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.frames, player.tally.frames);
    EXPECT_EQ(WorldDigest::compute(), recorded);
    EXPECT_EQ(towerMasses.count(), masses);
    freshGame();
}

}  // namespace
