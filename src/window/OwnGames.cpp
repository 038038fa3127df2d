#include "window/OwnGames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "window/ContentHash.h"

std::string OwnGames::listPath(const SaveFolders::Environment& env)
{
    // Beside the replays folder, in the game's data folder.
    const std::string replays = SaveFolders::replays(env);
    if (replays.empty())
        return replays;
    return replays.substr(0, replays.rfind('/')) + "/own-games";
}

bool OwnGames::add(const std::string& bytes, std::string& error, const SaveFolders::Environment& env)
{
    return addHash(ContentHash::of(bytes), error, env);
}

bool OwnGames::addFile(const std::string& path, std::string& error, const SaveFolders::Environment& env)
{
    const std::string hash = ContentHash::ofFile(path);
    if (hash.empty()) {
        error = path + ": cannot be read back";
        return false;
    }
    return addHash(hash, error, env);
}

bool OwnGames::addHash(const std::string& hash, std::string& error, const SaveFolders::Environment& env)
{
    const std::string path = listPath(env);
    if (path.empty() || holds(hash, env))
        return true;
    if (!SaveFolders::makeFolder(path.substr(0, path.rfind('/')), error))
        return false;
    // One write of a whole line to a file opened for appending: two games closing at once
    // each add their line whole. Not blocking, so that a FIFO put there cannot stall.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string line = hash + "\n";
    ssize_t written;
    do
        written = write(fd, line.data(), line.size());
    while (written < 0 && errno == EINTR);
    const int writeErrno = errno;
    const bool closed = close(fd) == 0;
    if (written != static_cast<ssize_t>(line.size()) || !closed) {
        error = path + ": " + std::strerror(written < 0 ? writeErrno : ENOSPC);
        return false;
    }
    return true;
}

bool OwnGames::holdsFile(const std::string& path, const SaveFolders::Environment& env)
{
    if (listPath(env).empty())
        return false;
    const std::string hash = ContentHash::ofFile(path);
    return !hash.empty() && holds(hash, env);
}

bool OwnGames::holds(const std::string& hash, const SaveFolders::Environment& env)
{
    const std::string path = listPath(env);
    if (path.empty() || hash.size() != 64)
        return false;
    const std::string list = SaveFolders::readRegular(path, listLimit);
    // Whole lines only: a hash that is a part of a longer line is not one of the list's.
    for (std::size_t at = list.find(hash); at != std::string::npos; at = list.find(hash, at + 1)) {
        const bool lineStart = at == 0 || list[at - 1] == '\n';
        const std::size_t after = at + hash.size();
        if (lineStart && (after == list.size() || list[after] == '\n'))
            return true;
    }
    return false;
}
