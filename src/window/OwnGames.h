#pragma once

#include <cstddef>
#include <string>

#include "window/SaveFolders.h"

// The recordings this player's game wrote itself: the files of --record and F2, each
// known by its content's hash (ContentHash) in a list of one hash a line,
// $XDG_DATA_HOME/quorbel/own-games. A replay holds a file from anyone else to the work its
// size allows (ReplayFormat::workPerByte), which a real game of many hours of building can
// outgrow; a game of the player's own asks for no more than the game did while it was
// played, and replays however long it is.
class OwnGames {
public:
    // The list's path; "" when there is no home folder to keep it in.
    static std::string listPath(const SaveFolders::Environment& env = SaveFolders::processEnvironment);
    // Adds a recording's content (or the file at path) to the list, making its folder if
    // needed. False with error set ("PATH: why") when it cannot be kept; true without a
    // home folder, where nothing is kept.
    static bool add(const std::string& bytes, std::string& error,
                    const SaveFolders::Environment& env = SaveFolders::processEnvironment);
    static bool addFile(const std::string& path, std::string& error,
                        const SaveFolders::Environment& env = SaveFolders::processEnvironment);
    // Whether the file at path is one the game wrote for this player.
    static bool holdsFile(const std::string& path, const SaveFolders::Environment& env = SaveFolders::processEnvironment);
    static bool holds(const std::string& hash, const SaveFolders::Environment& env = SaveFolders::processEnvironment);

    // The most of the list that is read: some 60,000 games. Only a regular file is read.
    static constexpr std::size_t listLimit = 4u << 20;

private:
    static bool addHash(const std::string& hash, std::string& error, const SaveFolders::Environment& env);
};
