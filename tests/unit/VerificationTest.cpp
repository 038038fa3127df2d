// Records that prove themselves: the whole world's digest catches what the older one
// missed, --verify says what each file proves (or where it parts, or why it is none), and
// the hall of fame ranks the verified games of a folder, replaying each file once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "ReplayHelpers.h"
#include "replay/Verification.h"
#include "window/ContentHash.h"
#include "window/HallOfFame.h"
#include "window/SaveFolders.h"
#include "window/VerifyRun.h"

namespace {

using namespace testreplay;

const std::uint32_t seed = 31;

// A game of `seconds` with a node built above the tower; with pause, p pressed in play and
// again a little later.
std::vector<Step> game(double seconds, bool pause)
{
    std::vector<Step> steps = shortGame(seconds);
    if (pause) {
        steps[200].events.push_back(keyEvent('p', 400, 400));
        steps[230].events.push_back(keyEvent('p', 400, 400));
    }
    return steps;
}

// Records the game into path as this game writes it, with the settings asked for.
void record(const std::string& path, const std::vector<Step>& steps, bool steady)
{
    GameSettings settings;
    settings.seed = seed;
    settings.steady = steady;
    startGame(seed);
    Game::instance().start(settings);
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path, settings)) << recorder.error();
    play(steps, &recorder);
    recorder.close();
}

// Each frame of a recording: its number (from 1), whether a digest follows it, the game
// time after it and the file's bytes read up to its end.
struct FrameMark {
    long number;
    bool digest;
    std::uint64_t ms;
    std::uint64_t endsAt;
};

std::vector<FrameMark> frameMarks(const std::string& bytes)
{
    std::istringstream in(bytes);
    ReplayReader reader(in);
    EXPECT_TRUE(reader.readHeader()) << reader.error();
    std::vector<FrameMark> marks;
    ReplayReader::Frame frame;
    std::uint64_t ms = 0;
    while (reader.next(frame) == ReplayReader::GotFrame) {
        ms += frame.ms;
        marks.push_back({static_cast<long>(marks.size() + 1), frame.hasDigest, ms, reader.bytesRead()});
    }
    return marks;
}

// The first frame from `from` on that a digest follows; 0 when none does.
long digestFrom(const std::vector<FrameMark>& marks, long from)
{
    for (const FrameMark& m : marks)
        if (m.number >= from && m.digest)
            return m.number;
    return 0;
}

// What --verify prints for the files, and its status.
struct VerifyOutput {
    std::string out;
    int status;
};

VerifyOutput verify(const std::vector<std::string>& paths)
{
    std::FILE* out = std::tmpfile();
    const int status = VerifyRun::printAll(paths, out);
    return {readAll(out), status};
}

std::string fixed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

class VerificationTest : public testing::Test {
protected:
    void TearDown() override { freshGame(); }
    std::string dir = tempDir();
};

// A change planted in the world between two frames of a replay: the whole world's digest
// (format 3) sees it at the next recorded digest; the older digest (format 2) sees some
// of them only frames later, one never. The frames are printed for the record.
TEST_F(VerificationTest, TheWholeDigestCatchesAPlantedChangeAtTheNextRecordedDigest)
{
    const std::string v3 = dir + "/game.qrec";
    record(v3, game(8.0, false), false);
    const std::string v2 = dir + "/game-v2.qrec";
    writeFile(v2, asFormat(readFile(v3), 2));
    const std::vector<FrameMark> marks = frameMarks(readFile(v3));
    const long plantAt = 200;  // after the node built at frame 171
    ASSERT_GT(digestFrom(marks, plantAt), plantAt) << "the plant is not at a digest's frame";

    struct Plant {
        const char* name;
        std::function<void()> change;
        bool oldSeesIt;
    };
    const Plant plants[] = {
        {"a spring's rest length, one unit in the last place",
         [] {
             Spring* s = towerSprings.elements.back();
             s->restLength = std::nextafter(s->restLength, 2.0f * s->restLength);
         },
         true},
        {"a spring's stiffness, one unit in the last place",
         [] {
             Spring* s = towerSprings.elements.back();
             s->stiffness = std::nextafter(s->stiffness, 2.0f * s->stiffness);
         },
         true},
        {"a free ball's mass, one unit in the last place",
         [] {
             MassDude* ball = swarm.dudes[10];
             ball->mass = std::nextafter(ball->mass, 2.0f * ball->mass);
         },
         false},
        {"one more draw of the random stream", [] { randomInt(1000); }, true},
    };
    for (const Plant& plant : plants) {
        long caught[2] = {0, 0};  // format 3, format 2; 0: never
        const std::string* files[2] = {&v3, &v2};
        for (int f = 0; f < 2; ++f) {
            freshGame();
            ReplayPlayer player;
            ASSERT_TRUE(player.open(*files[f])) << player.error();
            long played = 0;
            player.runFrame = [&](double frameTime, bool) {
                Game::instance().step(frameTime);
                if (++played == plantAt)
                    plant.change();
            };
            std::FILE* out = std::tmpfile();
            std::FILE* err = std::tmpfile();
            const int status = player.runHeadless(out, err);
            readAll(out);
            const std::string said = readAll(err);
            if (status == ReplayPlayer::diverged)
                caught[f] = player.frames;
            else
                EXPECT_EQ(status, ReplayPlayer::matched) << said;
        }
        std::printf("planted %s after frame %ld: format 3 caught it at frame %ld, format 2 %s\n", plant.name, plantAt,
                    caught[0], caught[1] ? ("at frame " + std::to_string(caught[1])).c_str() : "never");
        EXPECT_EQ(caught[0], digestFrom(marks, plantAt)) << plant.name;
        if (!plant.oldSeesIt)
            EXPECT_EQ(caught[1], 0) << plant.name << ": the older digest was thought blind to it";
        else
            EXPECT_GE(caught[1], caught[0]) << plant.name;
    }
}

// The table of recordings: what --verify prints for each, its status alone, and the lines
// and status of several at once, in the order given.
TEST_F(VerificationTest, VerifyTellsWhatEachFileProvesAndWhereItParts)
{
    const std::string corpus = std::string(QUORBEL_SOURCE_DIR) + "/tests/replays/";
    const std::string paused = dir + "/paused.qrec";
    record(paused, game(6.0, true), false);
    const float pausedBest = towerMasses.best;
    const long pausedBalls = towerMasses.count();
    const std::string steady = dir + "/steady.qrec";
    record(steady, game(6.0, false), true);
    const float steadyBest = towerMasses.best;
    const long steadyBalls = towerMasses.count();
    const std::string good = readFile(paused);
    const std::vector<FrameMark> marks = frameMarks(good);
    std::istringstream in(good);
    ReplayReader header(in);
    ASSERT_TRUE(header.readHeader());
    const std::string on = " on " + HallOfFame::date(header.recordedAt);
    ASSERT_EQ(on.size(), 14u) << "the recording has a date";

    // One byte of an input changed: the pointer of the first short move from frame 121 on
    // one unit lower. The input's pointer is part of the world: the next digest parts.
    std::string moved = good;
    long movedFrame = 121;
    while (static_cast<unsigned char>(moved[marks[movedFrame - 2].endsAt]) < ReplayFormat::tagShortMove)
        ++movedFrame;
    const std::uint64_t moveAt = marks[movedFrame - 2].endsAt;  // the first byte after the frame before
    moved[moveAt + 1] = static_cast<char>(moved[moveAt + 1] + 1);
    const long parts = digestFrom(marks, movedFrame);
    const std::string movedPath = dir + "/moved.qrec";
    writeFile(movedPath, moved);

    // The end claims a meter more than the game reaches.
    std::string boast = good;
    const float claimed = pausedBest + 1.0f;
    std::memcpy(&boast[boast.size() - 4], &claimed, 4);
    const std::string boastPath = dir + "/boast.qrec";
    writeFile(boastPath, boast);

    std::string other = good;
    const std::string version = gameVersion();
    const std::string otherVersion(version.size(), '9');
    other.replace(14, version.size(), otherVersion);
    const std::string otherPath = dir + "/other.qrec";
    writeFile(otherPath, other);

    const std::string cutPath = dir + "/cut.qrec";
    writeFile(cutPath, good.substr(0, marks[99].endsAt));
    const std::string notesPath = dir + "/notes.txt";
    writeFile(notesPath, "my best towers\n");

    const std::uint64_t total = marks.back().ms;
    struct Case {
        std::string path;
        std::string line;
        int status;
    };
    const std::vector<Case> cases = {
        {corpus + "ladder-60hz.qrec",
         "verified: best 7.96 m, 38 balls, 1 min 32 s of play, recorded by quorbel " + version, 0},
        {corpus + "stalls-zoom.qrec",
         "verified: best 8.60 m, 28 balls, 2 min 2 s of play, recorded by quorbel " + version, 0},
        {corpus + "struts-unsynced.qrec",
         "verified: best 6.15 m, 27 balls, 1 min 7 s of play, recorded by quorbel " + version, 0},
        {paused,
         "verified: best " + fixed("%.2f", pausedBest) + " m, " + std::to_string(pausedBalls) + " balls, " +
             Verification::duration(total) + " of play, recorded by quorbel " + version + on,
         0},
        {steady,
         "verified: best " + fixed("%.2f", steadyBest) + " m, " + std::to_string(steadyBalls) + " balls, " +
             Verification::duration(total) + " of play, steady, recorded by quorbel " + version + on,
         0},
        {movedPath,
         "diverged at frame " + std::to_string(parts) + ", game time " + fixed("%.3f", marks[parts - 1].ms / 1000.0) +
             " s",
         1},
        {boastPath,
         "diverged at frame " + std::to_string(marks.size()) + ", game time " + fixed("%.3f", total / 1000.0) +
             " s: the recording claims a best height of " + fixed("%.2f", claimed) + " m; its game reaches " +
             fixed("%.2f", pausedBest) + " m",
         1},
        {otherPath,
         "not checked: recorded by quorbel " + otherVersion + ", and this is quorbel " + version +
             ": a recording replays exactly only in the version that made it",
         2},
        {cutPath,
         "not verified: the recording was cut short after frame 100 (game time " + fixed("%.3f", marks[99].ms / 1000.0) +
             " s)",
         2},
        {notesPath, "not verified: not a Quorbel! recording (wrong magic)", 2},
        {dir + "/missing.qrec", "not verified: cannot open the recording: No such file or directory", 2},
    };
    ASSERT_GT(pausedBest, 4.0f) << "the game reached a height";
    ASSERT_GE(parts, movedFrame);
    std::string all;
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        const VerifyOutput run = verify({c.path});
        const std::string line = c.path + ": " + c.line + "\n";
        EXPECT_EQ(run.out, line);
        EXPECT_EQ(run.status, c.status) << c.path;
        all += line;
        paths.push_back(c.path);
    }
    const VerifyOutput together = verify(paths);
    EXPECT_EQ(together.out, all);
    EXPECT_EQ(together.status, 2) << "a file that could not be checked";
    EXPECT_EQ(verify({paused, movedPath, steady}).status, 1);
    EXPECT_EQ(verify({paused, steady, corpus + "ladder-60hz.qrec"}).status, 0);
}

// A folder of saved games: the verified ones ranked by best height, the others apart;
// a second look replays nothing, whatever the files are named.
TEST_F(VerificationTest, TheHallOfFameRanksVerifiedGamesAndReplaysEachFileOnce)
{
    const std::string folder = dir + "/replays";
    const std::string cache = dir + "/cache";
    std::string error;
    ASSERT_TRUE(SaveFolders::makeFolder(folder, error)) << error;
    record(folder + "/a-paused.qrec", game(6.0, true), false);
    record(folder + "/b-steady.qrec", game(6.0, false), true);
    writeFile(folder + "/c-ladder.qrec", readFile(std::string(QUORBEL_SOURCE_DIR) + "/tests/replays/ladder-60hz.qrec"));
    std::string wrong = readFile(folder + "/a-paused.qrec");
    wrong[wrong.size() - 5] = static_cast<char>(wrong[wrong.size() - 5] ^ 1);  // the final digest
    writeFile(folder + "/d-wrong.qrec", wrong);
    writeFile(folder + "/e-notes.txt", "not a game\n");

    auto look = [&](std::size_t& replayed) {
        HallOfFame fame(folder, cache);
        VerifyRun run;
        fame.scan(run);
        while (fame.pending() > 0) {
            run.poll(true);
            fame.update(run);
        }
        replayed = fame.replayed;
        std::vector<std::string> names;
        for (const HallOfFame::Entry* e : fame.ranked())
            names.push_back(e->name);
        for (const HallOfFame::Entry* e : fame.apart())
            names.push_back("apart " + e->name);
        return std::make_pair(fame.table(), names);
    };
    std::size_t replayed = 0;
    const auto first = look(replayed);
    EXPECT_EQ(replayed, 4u) << "every recording replayed once; the notes are no recording";
    // The ladder reaches 7.96 m; the two short games build one node.
    const std::vector<std::string> expected = {"c-ladder.qrec", "a-paused.qrec", "b-steady.qrec", "apart d-wrong.qrec",
                                               "apart e-notes.txt"};
    ASSERT_EQ(first.second.size(), expected.size());
    EXPECT_EQ(first.second[0], expected[0]);
    // The two short games in either order, as their best heights fall.
    std::vector<std::string> shortGames(first.second.begin() + 1, first.second.begin() + 3);
    std::sort(shortGames.begin(), shortGames.end());
    EXPECT_EQ(shortGames, std::vector<std::string>(expected.begin() + 1, expected.begin() + 3));
    EXPECT_EQ(std::vector<std::string>(first.second.begin() + 3, first.second.end()),
              std::vector<std::string>(expected.begin() + 3, expected.end()));
    const std::string& table = first.first;
    EXPECT_EQ(table.find("The best verified games in " + folder + ":\n  1    7.96 m    38 balls  1 min 32 s      -"), 0u)
        << table;
    EXPECT_NE(table.find("Not verified, so not ranked:\n     d-wrong.qrec: diverged at frame "), std::string::npos)
        << table;
    EXPECT_NE(table.find("     e-notes.txt: not verified: not a Quorbel! recording (wrong magic)\n"), std::string::npos)
        << table;

    // Again, and with a saved game copied under another name: nothing is replayed.
    writeFile(folder + "/f-copy.qrec", readFile(folder + "/a-paused.qrec"));
    const auto second = look(replayed);
    EXPECT_EQ(replayed, 0u);
    EXPECT_EQ(second.second.size(), first.second.size() + 1);
    EXPECT_NE(second.first.find("f-copy.qrec"), std::string::npos);

    // The cache is the record: an entry changed by hand is what the table shows, so the
    // table came from it and not from a replay.
    const std::string entry = cache + "/" + ContentHash::of(readFile(folder + "/c-ladder.qrec"));
    std::string kept = readFile(entry);
    ASSERT_NE(kept.find("\nballs 38\n"), std::string::npos) << kept;
    kept.replace(kept.find("\nballs 38\n"), 10, "\nballs 83\n");
    writeFile(entry, kept);
    EXPECT_NE(look(replayed).first.find("   83 balls"), std::string::npos);
    EXPECT_EQ(replayed, 0u);
}

// The command line: --verify and --records as the game runs them, with their statuses.
TEST_F(VerificationTest, TheCommandLineVerifiesAndPrintsTheRecords)
{
    const std::string game = std::string(QUORBEL_BINARY_DIR) + "/quorbel";
    const std::string env = "HOME='" + dir + "' XDG_DATA_HOME='" + dir + "/data' XDG_CACHE_HOME='" + dir + "/cache' ";
    auto run = [&](const std::string& args, std::string& out) {
        std::FILE* pipe = popen((env + "'" + game + "' " + args + " 2>&1").c_str(), "r");
        out.clear();
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    EXPECT_EQ(run("--records", out), 0);
    EXPECT_EQ(out, "No recordings in ~/data/quorbel/replays yet: F2 saves the game so far there.\n");
    const std::string folder = dir + "/data/quorbel/replays";
    std::string error;
    ASSERT_TRUE(SaveFolders::makeFolder(folder, error)) << error;
    const std::string ladder = std::string(QUORBEL_SOURCE_DIR) + "/tests/replays/ladder-60hz.qrec";
    writeFile(folder + "/ladder.qrec", readFile(ladder));
    EXPECT_EQ(run("--records", out), 0);
    EXPECT_EQ(out.find("The best verified games in ~/data/quorbel/replays:\n  1    7.96 m    38 balls"), 0u) << out;

    EXPECT_EQ(run("--verify '" + ladder + "'", out), 0);
    EXPECT_EQ(out, ladder + ": verified: best 7.96 m, 38 balls, 1 min 32 s of play, recorded by quorbel " +
                       gameVersion() + "\n");
    EXPECT_EQ(run("--verify", out), 2);
    EXPECT_EQ(out.find("quorbel: --verify needs at least one FILE\n"), 0u) << out;
    EXPECT_EQ(run("--verify --records", out), 2);
    EXPECT_EQ(run("--records --replay x", out), 2);
}

}  // namespace
