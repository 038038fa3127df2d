// Where screenshots and saved games go: the desktop's Pictures folder as user-dirs.dirs
// names it, else the game's data folder; new names that never overwrite.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FolderEnvironment.h"
#include "ReplayHelpers.h"
#include "gfx/PngWriter.h"
#include "window/SaveFolders.h"

namespace {

using testreplay::tempDir;
using testreplay::writeFile;

using testfolders::lookupIn;

// Sets HOME for the process (nullptr: unset) until the end of the scope.
class ScopedHome {
public:
    explicit ScopedHome(const char* value)
    {
        const char* old = std::getenv("HOME");
        hadHome = old != nullptr;
        if (hadHome)
            saved = old;
        if (value)
            setenv("HOME", value, 1);
        else
            unsetenv("HOME");
    }
    ~ScopedHome()
    {
        if (hadHome)
            setenv("HOME", saved.c_str(), 1);
        else
            unsetenv("HOME");
    }

private:
    bool hadHome = false;
    std::string saved;
};

// The names in a folder, sorted.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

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
    const std::string picturesIsHome = "XDG_PICTURES_DIR=\"" + home + "/\"\n";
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
        {"XDG_DATA_HOME with a trailing slash", nullptr, {{"XDG_DATA_HOME", "/data/"}},
         "/data/quorbel/screenshots", "/data/quorbel/replays"},
        {"no home", nullptr, {{"HOME", ""}}, "", ""},
        {"a relative home is none", nullptr, {{"HOME", "home"}}, "", ""},
        // HOME ending in a slash is the same folder: "$HOME" still means none.
        {"HOME with a trailing slash, Pictures is home", "XDG_PICTURES_DIR=\"$HOME\"\n", {{"HOME", home + "/"}},
         data + "/screenshots", data + "/replays"},
        {"HOME with trailing slashes, Pictures is $HOME/", "XDG_PICTURES_DIR=\"$HOME/\"\n", {{"HOME", home + "//"}},
         data + "/screenshots", data + "/replays"},
        {"HOME with a trailing slash, Pictures under it", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         {{"HOME", home + "/"}}, home + "/Bilder/Quorbel", data + "/replays"},
        {"an absolute Pictures that is home", picturesIsHome.c_str(), {{"HOME", home + "/"}},
         data + "/screenshots", data + "/replays"},
    };
    for (const Case& c : cases) {
        std::remove((home + "/.config/user-dirs.dirs").c_str());
        mkdir((home + "/.config").c_str(), 0755);
        if (c.userDirs)
            writeFile(home + "/.config/user-dirs.dirs", c.userDirs);
        std::map<std::string, std::string> env = c.env;
        if (env.count("HOME") == 0)
            env["HOME"] = home;
        const SaveFolders::Environment lookup = lookupIn(env);
        EXPECT_EQ(SaveFolders::screenshots(lookup), c.screenshots) << c.name;
        EXPECT_EQ(SaveFolders::replays(lookup), c.replays) << c.name;
    }
}

// Why there are no folders, as the line that a failed save prints says it.
TEST(SaveFoldersTest, NoHomeSaysWhy)
{
    const struct {
        const char* home;  // nullptr: not set
        const char* reason;
    } cases[] = {
        {nullptr, "HOME is not set"},
        {"", "HOME is not set"},
        {"home", "HOME is not a full path"},
        {"./home/", "HOME is not a full path"},
        {"~", "HOME is not a full path"},
        {"/home/ann", ""},
        {"/home/ann/", ""},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> env;
        if (c.home)
            env["HOME"] = c.home;
        const SaveFolders::Environment lookup = lookupIn(env);
        EXPECT_EQ(SaveFolders::noFolderReason(lookup), c.reason) << (c.home ? c.home : "unset");
        EXPECT_EQ(SaveFolders::replays(lookup).empty(), *c.reason != '\0') << (c.home ? c.home : "unset");
    }
}

// user-dirs.dirs is read only when it is a regular file (a link to one counts), and only
// its first few kilobytes: anything else put there is as if it were not, and costs no wait
// and no memory. A FIFO used to block F12 for good; a link to an endless file grew the game
// by gigabytes.
TEST(SaveFoldersTest, UserDirsIsReadOnlyAsASmallRegularFile)
{
    const std::string home = tempDir();
    const std::string config = home + "/.config";
    const std::string userDirs = config + "/user-dirs.dirs";
    const std::string line = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const std::string fallback = home + "/.local/share/quorbel/screenshots";
    const std::string pictures = home + "/Bilder/Quorbel";
    // A comment line that pads the file to just past the limit.
    const std::string padding = "#" + std::string(SaveFolders::userDirsLimit, '-') + "\n";
    // A file of a gigabyte of zeros that takes no room on the disk.
    const auto sparse = [](const std::string& path, const std::string& head) {
        writeFile(path, head);
        ASSERT_EQ(truncate(path.c_str(), off_t(1) << 30), 0) << path;
    };
    struct Case {
        const char* name;
        std::function<void()> make;  // puts something at userDirs
        std::string screenshots;
    };
    const Case cases[] = {
        {"a regular file", [&] { writeFile(userDirs, line); }, pictures},
        {"a link to a regular file",
         [&] {
             writeFile(home + "/dirs", line);
             ASSERT_EQ(symlink((home + "/dirs").c_str(), userDirs.c_str()), 0);
         },
         pictures},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(userDirs.c_str(), 0644), 0); }, fallback},
        {"a folder", [&] { ASSERT_EQ(mkdir(userDirs.c_str(), 0755), 0); }, fallback},
        {"a link to a huge file of zeros",
         [&] {
             sparse(home + "/zeros", "");
             ASSERT_EQ(symlink((home + "/zeros").c_str(), userDirs.c_str()), 0);
         },
         fallback},
        {"the line first, then a huge tail", [&] { sparse(userDirs, line); }, pictures},
        {"the line past the limit", [&] { writeFile(userDirs, padding + line); }, fallback},
        {"a dangling link", [&] { ASSERT_EQ(symlink((home + "/gone").c_str(), userDirs.c_str()), 0); }, fallback},
    };
    const std::map<std::string, std::string> env = {{"HOME", home}};
    for (const Case& c : cases) {
        std::remove(userDirs.c_str());
        std::remove((home + "/dirs").c_str());
        std::remove((home + "/zeros").c_str());
        mkdir(config.c_str(), 0755);
        c.make();
        EXPECT_EQ(SaveFolders::screenshots(lookupIn(env)), c.screenshots) << c.name;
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

    {
        const ScopedHome noHome(nullptr);
        EXPECT_FALSE(SaveFolders::makeFolder("", error));
        EXPECT_EQ(error, "no folder to save in (HOME is not set)");
    }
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
    const ScopedHome relativeHome("home");
    EXPECT_EQ(SaveFolders::writeNew("", "quorbel-y", ".qrec", bytes, error), "");
    EXPECT_EQ(error, "no folder to save in (HOME is not a full path)");
}

// A save that fails removes the folders it made for itself, and only those, whatever step
// failed: a path too long to make, a file name too long to create, a file that cannot be
// written. Folders that were there before stay.
TEST(SaveFoldersTest, AFailedSaveLeavesNoFoldersBehind)
{
    const std::string dir = tempDir();
    mkdir((dir + "/kept").c_str(), 0755);
    std::string deep = dir + "/kept";
    // 25 levels of 200 characters: longer than any path the system takes.
    for (int i = 0; i < 25; ++i)
        deep += "/" + std::string(200, 'a' + i % 26);
    const SaveFolders::Writer refuse = [](std::FILE*, std::string& why) {
        why = "refused";
        return false;
    };
    const SaveFolders::Writer none = [](std::FILE*, std::string&) { return true; };
    const struct {
        const char* name;
        std::string folder;
        std::string stem;
        const SaveFolders::Writer& write;
        const char* says;
    } cases[] = {
        {"a path too long", deep, "quorbel-z", none, ": cannot make the folder: File name too long"},
        {"a file name too long", dir + "/kept/a/b", std::string(300, 'q'), none, ": cannot write: File name too long"},
        {"a file that cannot be written", dir + "/kept/a/b", "quorbel-z", refuse, ": cannot write: refused"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(SaveFolders::writeNew(c.folder, c.stem, ".png", c.write, error), "") << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(entries(dir + "/kept"), std::vector<std::string>{}) << c.name;
    }
    std::string error;
    EXPECT_FALSE(SaveFolders::makeFolder(deep, error));
    EXPECT_EQ(entries(dir), std::vector<std::string>{"kept"});
    EXPECT_EQ(entries(dir + "/kept"), std::vector<std::string>{});
}

// A disk that fills up while a screenshot (F12) or a saved game (F2) is written: the line
// names the cause, and neither the file nor its new folder stays. A full disk cannot be
// made without root; a file size limit (RLIMIT_FSIZE) in a child process fails the same
// writes in the same places, with "File too large" where a full disk says "No space left
// on device".
TEST(SaveFoldersTest, AFullDiskIsNamed)
{
    const std::string dir = tempDir();
    // A picture of noise, which does not compress below the limit.
    std::vector<std::uint8_t> rgb(256 * 256 * 3);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : rgb) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const std::string recording(100000, '\x10');
    const struct {
        const char* name;
        const char* extension;
        SaveFolders::Writer write;
    } cases[] = {
        {"a screenshot", ".png",
         [&rgb](std::FILE* file, std::string& why) { return PngWriter::write(file, 256, 256, rgb, why); }},
        {"a saved game", ".qrec",
         [&recording](std::FILE* file, std::string&) {
             return std::fwrite(recording.data(), 1, recording.size(), file) == recording.size();
         }},
    };
    for (const auto& c : cases) {
        const std::string folder = dir + "/quorbel/saves";
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // No file of the child may pass 10000 bytes; past it a write fails with EFBIG
            // instead of ending the process.
            const rlimit limit{10000, 10000};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
            std::string error;
            const std::string path = SaveFolders::writeNew(folder, "quorbel-full", c.extension, c.write, error);
            const std::string said = path + "|" + error;
            const ssize_t sent = write(pipeEnds[1], said.data(), said.size());
            _exit(sent == static_cast<ssize_t>(said.size()) ? 0 : 1);
        }
        close(pipeEnds[1]);
        std::string said;
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            said.append(buffer, static_cast<std::size_t>(n));
        close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        EXPECT_EQ(said, "|" + folder + "/quorbel-full" + c.extension + ": cannot write: File too large") << c.name;
        EXPECT_EQ(entries(dir), std::vector<std::string>{}) << c.name;
    }
}

// The note shows the home folder as ~ and nothing unprintable.
TEST(SaveFoldersTest, ANotesPathIsShortAndPrintable)
{
    const std::map<std::string, std::string> env = {{"HOME", "/home/ann"}};
    const SaveFolders::Environment lookup = lookupIn(env);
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
