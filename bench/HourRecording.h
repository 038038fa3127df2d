#pragma once

// An hour of recorded play for the replay benchmarks: the soak test's scripted player
// records an hour of game time (frames of 1 to 500 ms, mostly 16.7, stalls of seconds, a
// tower of several hundred masses) once per process into a temporary file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "../tests/RecordingPlayer.h"
#include "../tests/WorldFixture.h"
#include "app/Game.h"

namespace benchreplay {

const double hour = 3600.0;

inline void freshGame()
{
    testplay::freshPlay();
    Game::instance().reset();
}

// Records the hour once per process; returns the file's path.
inline const std::string& hourRecording()
{
    static std::string path;
    if (!path.empty())
        return path;
    char pattern[] = "/tmp/quorbel-bench-replay.XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    path = pattern;
    scripted::recordPlay(path, 20240607, 7654321, hour);
    std::atexit([] { std::remove(path.c_str()); });
    return path;
}

}  // namespace benchreplay
