// The list of the recordings the game wrote for its player: what is on it replays without
// the work limit, so it must hold exactly those files and never stall on what lies there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "FolderEnvironment.h"
#include "ReplayHelpers.h"
#include "window/ContentHash.h"
#include "window/OwnGames.h"

namespace {

using testreplay::readFile;
using testreplay::tempDir;
using testreplay::writeFile;
using testfolders::lookupIn;

}  // namespace

TEST(OwnGamesTest, HashesAreTheContentsSha256)
{
    // The known answers: of nothing, and of "abc".
    EXPECT_EQ(ContentHash::of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ContentHash::of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A file read in blocks hashes as its bytes whole, across a block's end too.
    const std::string dir = tempDir();
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 256);
    writeFile(dir + "/big", big);
    EXPECT_EQ(ContentHash::ofFile(dir + "/big"), ContentHash::of(big));
    EXPECT_EQ(ContentHash::ofFile(dir + "/missing"), "");
}

TEST(OwnGamesTest, TheListHoldsWhatTheGameWroteAndNothingElse)
{
    const std::string home = tempDir();
    const std::map<std::string, std::string> env = {{"HOME", home}};
    const auto lookup = lookupIn(env);
    const std::string list = home + "/.local/share/quorbel/own-games";
    EXPECT_EQ(OwnGames::listPath(lookup), list);

    const std::string mine = "QUORBEL\x1a a game of mine";
    const std::string file = home + "/mine.qrec";
    writeFile(file, mine);
    EXPECT_FALSE(OwnGames::holdsFile(file, lookup)) << "no list yet";
    std::string error;
    ASSERT_TRUE(OwnGames::add(mine, error, lookup)) << error;
    EXPECT_TRUE(OwnGames::holdsFile(file, lookup));
    // Added twice, listed once.
    ASSERT_TRUE(OwnGames::addFile(file, error, lookup)) << error;
    EXPECT_EQ(readFile(list), ContentHash::of(mine) + "\n");

    // One byte changed, or cut short, is another file.
    writeFile(file, mine + "!");
    EXPECT_FALSE(OwnGames::holdsFile(file, lookup));
    writeFile(file, mine.substr(0, mine.size() - 1));
    EXPECT_FALSE(OwnGames::holdsFile(file, lookup));
    // Only whole lines count: a hash inside a longer line, or a part of one, is not listed.
    const std::string other = ContentHash::of("another game");
    writeFile(list, "x" + other + "\n" + other.substr(0, 63) + "\n" + other + "0\n");
    EXPECT_FALSE(OwnGames::holds(other, lookup));
    EXPECT_FALSE(OwnGames::holds(other.substr(0, 63), lookup)) << "not a whole hash";
    writeFile(list, "junk\n" + other);
    EXPECT_TRUE(OwnGames::holds(other, lookup)) << "the last line needs no newline";

    EXPECT_FALSE(OwnGames::addFile(home + "/gone.qrec", error, lookup));
    EXPECT_NE(error.find("gone.qrec"), std::string::npos) << error;
}

TEST(OwnGamesTest, AListThatCannotBeReadOrWrittenIsNoneAndNeverStalls)
{
    const std::string game = "QUORBEL\x1a a game";
    const std::string hash = ContentHash::of(game);
    struct Case {
        const char* name;
        std::function<void(const std::string& list)> make;  // puts something where the list goes
        bool added;                                         // adding succeeds
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& list) { ASSERT_EQ(mkfifo(list.c_str(), 0644), 0); }, false},
        {"a folder", [](const std::string& list) { ASSERT_EQ(mkdir(list.c_str(), 0755), 0); }, false},
        {"a link to a huge file of zeros whose line comes later",
         [](const std::string& list) {
             const std::string zeros = list + ".zeros";
             writeFile(zeros, "");
             ASSERT_EQ(truncate(zeros.c_str(), off_t(1) << 30), 0);
             ASSERT_EQ(symlink(zeros.c_str(), list.c_str()), 0);
         },
         true},
        {"a read-only list",
         [](const std::string& list) {
             writeFile(list, "");
             ASSERT_EQ(chmod(list.c_str(), 0444), 0);
         },
         false},
    };
    for (const Case& c : cases) {
        const std::string home = tempDir();
        const std::map<std::string, std::string> env = {{"HOME", home}};
        const auto lookup = lookupIn(env);
        const std::string list = OwnGames::listPath(lookup);
        std::string error;
        ASSERT_TRUE(SaveFolders::makeFolder(list.substr(0, list.rfind('/')), error)) << error;
        c.make(list);
        if (geteuid() == 0 && std::string(c.name) == "a read-only list")
            continue;  // root writes it anyway
        EXPECT_FALSE(OwnGames::holds(hash, lookup)) << c.name;
        error.clear();
        EXPECT_EQ(OwnGames::add(game, error, lookup), c.added) << c.name << ": " << error;
        if (!c.added) {
            EXPECT_EQ(error.rfind(list + ": ", 0), 0u) << c.name << ": " << error;
        }
        // Appended past the part that is read, the line is not found; the game never blocks.
        EXPECT_FALSE(OwnGames::holds(hash, lookup)) << c.name;
    }
    // No home: nothing is kept, nothing is listed, and that is no error.
    const std::map<std::string, std::string> noHome = {{"HOME", "home"}};
    std::string error;
    EXPECT_EQ(OwnGames::listPath(lookupIn(noHome)), "");
    EXPECT_TRUE(OwnGames::add(game, error, lookupIn(noHome)));
    EXPECT_FALSE(OwnGames::holds(hash, lookupIn(noHome)));
}
