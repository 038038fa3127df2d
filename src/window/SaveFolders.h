#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Where the game keeps what the player saves, as the desktop's conventions name it:
// screenshots in a Quorbel folder of the Pictures folder that ~/.config/user-dirs.dirs
// names (XDG_PICTURES_DIR), else in $XDG_DATA_HOME/quorbel/screenshots; recordings in
// $XDG_DATA_HOME/quorbel/replays. XDG_DATA_HOME defaults to ~/.local/share and
// XDG_CONFIG_HOME to ~/.config; a value that is not an absolute path is ignored, and a
// trailing slash names the same folder as none.
class SaveFolders {
public:
    // Reads one environment variable: nullptr when it is not set.
    using Environment = std::function<const char*(const char*)>;
    static const char* processEnvironment(const char* name);

    // The folders; "" when there is no home folder to start from (noFolderReason).
    static std::string screenshots(const Environment& env = processEnvironment);
    static std::string replays(const Environment& env = processEnvironment);
    // Where the game keeps what it can make again: $XDG_CACHE_HOME/quorbel (~/.cache/quorbel).
    static std::string cache(const Environment& env = processEnvironment);
    // The Pictures folder user-dirs.dirs names, or "" when it names none (or names the
    // home folder itself, which means "none"). Only a regular file is read, and only its
    // first userDirsLimit bytes: a FIFO or a device put there must not stall the game.
    static std::string picturesFolder(const Environment& env = processEnvironment);
    static const std::size_t userDirsLimit = 8192;
    // The text of a small file of the player's, at most limit bytes and only whole lines:
    // "" unless it is a regular file, so that a FIFO or a device put there cannot stall
    // the game or fill its memory.
    static std::string readRegular(const std::string& path, std::size_t limit);
    // Why the folders are "": "HOME is not set" or "HOME is not a full path".
    static std::string noFolderReason(const Environment& env = processEnvironment);

    // A saved file's path as a note on the screen shows it: printable, and the home folder
    // as ~ so that it fits the view.
    static std::string shownPath(const std::string& path, const Environment& env = processEnvironment);
    // Fills an open file; false with why set when it cannot ("" if the file's errno says it).
    using Writer = std::function<bool(std::FILE* file, std::string& why)>;
    // Writes into a new file stem + extension in folder (made if needed), never over one
    // that exists. Returns the new file's path, or "" with error set ("PATH: why"); a save
    // that fails leaves neither its file nor the folders it made behind.
    static std::string writeNew(const std::string& folder, const std::string& stem, const std::string& extension,
                                const Writer& write, std::string& error);
    // The same with the bytes given whole.
    static std::string writeNew(const std::string& folder, const std::string& stem, const std::string& extension,
                                const std::string& bytes, std::string& error);

    // "quorbel-2026-12-13_07-30-05", the local date and time.
    static std::string timeStamp(std::time_t when);
    // Makes the folder and its parents. False with error set ("FOLDER: why"), and then
    // none of the folders it made is left.
    static bool makeFolder(const std::string& folder, std::string& error);
    // Creates a new file stem + extension in folder, never one that exists: stem-2, stem-3,
    // ... when the name is taken. Returns the open file with path set, or nullptr with
    // error set.
    static std::FILE* createNew(const std::string& folder, const std::string& stem, const std::string& extension,
                                std::string& path, std::string& error);

private:
    // Makes the folder and its parents, adding each folder it made to made (parents first).
    static bool makeFolders(const std::string& folder, std::vector<std::string>& made, std::string& error);
    // Removes the folders makeFolders made, deepest first, as long as they are empty.
    static void removeFolders(const std::vector<std::string>& made);
    // HOME without trailing slashes ("/" stays), or "" unless it is an absolute path.
    static std::string home(const Environment& env);
    // An absolute path from the variable, else fallback under home ("" without home).
    static std::string baseFolder(const Environment& env, const char* variable, const char* underHome);
};
