// Where screenshots and saved games go: the desktop's Pictures folder as user-dirs.dirs
// names it, else the game's data folder; new names that never overwrite.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "ReplayHelpers.h"
#include "window/SaveFolders.h"

namespace {

using testreplay::tempDir;
using testreplay::writeFile;

TEST(SaveFoldersTest, FoldersFollowTheDesktopsConventions)
{
    const std::string home = tempDir();
    const std::string otherConfig = tempDir();
    writeFile(otherConfig + "/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    struct Case {
        const char* name;
        const char* userDirs;  // ~/.config/user-dirs.dirs, or nullptr for none
        std::map<std::string, std::string> env;
        std::string screenshots;
        std::string replays;
    };
    const std::string data = home + "/.local/share/quorbel";
    const Case cases[] = {
        {"no user-dirs.dirs", nullptr, {}, data + "/screenshots", data + "/replays"},
        {"Pictures under home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {},
         home + "/Bilder/Quorbel", data + "/replays"},
        {"an absolute Pictures", "XDG_PICTURES_DIR=\"/srv/pictures/\"\n", {}, "/srv/pictures/Quorbel",
         data + "/replays"},
        {"quotes and backslashes", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", {},
         home + "/My \"Pics\"/Quorbel", data + "/replays"},
        {"a relative path is not allowed", "XDG_PICTURES_DIR=\"Pictures\"\n", {}, data + "/screenshots",
         data + "/replays"},
        {"home itself means none", "XDG_PICTURES_DIR=\"$HOME/\"\n", {}, data + "/screenshots", data + "/replays"},
        {"a comment names nothing", "# XDG_PICTURES_DIR=\"$HOME/Old\"\n", {}, data + "/screenshots",
         data + "/replays"},
        {"unquoted is not the format", "XDG_PICTURES_DIR=$HOME/Bilder\n", {}, data + "/screenshots",
         data + "/replays"},
        {"the last line counts", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", {},
         home + "/B/Quorbel", data + "/replays"},
        {"XDG_CONFIG_HOME", nullptr, {{"XDG_CONFIG_HOME", otherConfig}}, home + "/Fotos/Quorbel", data + "/replays"},
        {"a relative XDG_CONFIG_HOME is ignored", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         {{"XDG_CONFIG_HOME", "config"}}, home + "/Bilder/Quorbel", data + "/replays"},
        {"XDG_DATA_HOME", nullptr, {{"XDG_DATA_HOME", "/data"}}, "/data/quorbel/screenshots", "/data/quorbel/replays"},
        {"a relative XDG_DATA_HOME is ignored", nullptr, {{"XDG_DATA_HOME", "data"}}, data + "/screenshots",
         data + "/replays"},
        {"no home", nullptr, {{"HOME", ""}}, "", ""},
    };
    for (const Case& c : cases) {
        std::remove((home + "/.config/user-dirs.dirs").c_str());
        mkdir((home + "/.config").c_str(), 0755);
        if (c.userDirs)
            writeFile(home + "/.config/user-dirs.dirs", c.userDirs);
        std::map<std::string, std::string> env = c.env;
        if (env.count("HOME") == 0)
            env["HOME"] = home;
        const SaveFolders::Environment lookup = [&env](const char* name) -> const char* {
            const auto found = env.find(name);
            return found == env.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(SaveFolders::screenshots(lookup), c.screenshots) << c.name;
        EXPECT_EQ(SaveFolders::replays(lookup), c.replays) << c.name;
    }
}

TEST(SaveFoldersTest, NewFilesNeverOverwriteAndFoldersAreMade)
{
    EXPECT_EQ(SaveFolders::timeStamp(0).size(), std::string("quorbel-1970-01-01_00-00-00").size());
    const std::string dir = tempDir() + "/a/b/c";
    std::string error;
    ASSERT_TRUE(SaveFolders::makeFolder(dir, error)) << error;
    ASSERT_TRUE(SaveFolders::makeFolder(dir, error)) << "a folder that exists is fine: " << error;
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        std::string path;
        std::FILE* f = SaveFolders::createNew(dir, "quorbel-x", ".png", path, error);
        ASSERT_NE(f, nullptr) << error;
        std::fputs("picture", f);
        std::fclose(f);
        paths.push_back(path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{dir + "/quorbel-x.png", dir + "/quorbel-x-2.png",
                                               dir + "/quorbel-x-3.png"}));
    EXPECT_EQ(testreplay::readFile(paths[0]), "picture");

    EXPECT_FALSE(SaveFolders::makeFolder("", error));
    EXPECT_EQ(error, "no folder to save in (HOME is not set)");
    EXPECT_FALSE(SaveFolders::makeFolder(paths[0] + "/sub", error));
    EXPECT_EQ(error, paths[0] + ": is not a folder");
}

// What F2 writes: the bytes whole, in a folder made for them, never over an earlier
// file; a folder that cannot be made or a full disk is a reason, and no file is left.
TEST(SaveFoldersTest, ASavedFileIsWrittenWholeOrNotAtAll)
{
    const std::string dir = tempDir() + "/quorbel/replays";
    std::string bytes("QUORBEL\x1a\0\x02", 10);
    bytes += std::string(100000, '\x10');
    std::string error;
    const std::string first = SaveFolders::writeNew(dir, "quorbel-y", ".qrec", bytes, error);
    ASSERT_EQ(first, dir + "/quorbel-y.qrec") << error;
    EXPECT_EQ(testreplay::readFile(first), bytes);
    EXPECT_EQ(SaveFolders::writeNew(dir, "quorbel-y", ".qrec", "second", error), dir + "/quorbel-y-2.qrec");
    EXPECT_EQ(testreplay::readFile(first), bytes) << "the first file was overwritten";

    EXPECT_EQ(SaveFolders::writeNew(first + "/sub", "quorbel-y", ".qrec", bytes, error), "");
    EXPECT_EQ(error, first + ": is not a folder");
    EXPECT_EQ(SaveFolders::writeNew("", "quorbel-y", ".qrec", bytes, error), "");
    EXPECT_EQ(error, "no folder to save in (HOME is not set)");
}

// The note shows the home folder as ~ and nothing unprintable.
TEST(SaveFoldersTest, ANotesPathIsShortAndPrintable)
{
    const std::map<std::string, std::string> env = {{"HOME", "/home/ann"}};
    const SaveFolders::Environment lookup = [&env](const char* name) -> const char* {
        const auto found = env.find(name);
        return found == env.end() ? nullptr : found->second.c_str();
    };
    const struct {
        std::string path;
        std::string shown;
    } cases[] = {
        {"/home/ann/.local/share/quorbel/replays/a.qrec", "~/.local/share/quorbel/replays/a.qrec"},
        {"/home/annie/a.qrec", "/home/annie/a.qrec"},
        {"/srv/data/a.qrec", "/srv/data/a.qrec"},
        {"/home/ann/\x1b[2Ja.qrec", "~/\\x1b[2Ja.qrec"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveFolders::shownPath(c.path, lookup), c.shown) << c.path;
}

}  // namespace
