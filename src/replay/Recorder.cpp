#include "replay/Recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "app/PrintableName.h"
#include "app/Version.h"
#include "physics/EntityList.h"
#include "replay/ReplayFormat.h"
#include "replay/WorldDigest.h"

// A recorder torn down without close (a process ending through exit, past the main loop)
// cannot digest the world, which may be gone by then: it leaves its file as a killed game
// does, every whole frame written and no end, which replays to its cut.
Recorder::~Recorder()
{
    if (!file)
        return;
    buffer.resize(frameEnd);
    flush();
    if (file)
        std::fclose(file);
}

bool Recorder::open(const std::string& filePath, const GameSettings& settings)
{
    close();
    keepAll = false;
    kept.clear();
    path = PrintableName::of(filePath);
    file = std::fopen(filePath.c_str(), "wb");
    if (!file) {
        message = path + ": cannot write the recording: " + std::strerror(errno);
        return false;
    }
    begin(settings);
    flush();
    return file != nullptr;
}

void Recorder::keep(const GameSettings& settings)
{
    keepAll = true;
    if (file) {
        kept = std::string();
        // The header written by open is all there is so far: keep a copy of it.
        kept = header;
        return;
    }
    kept.clear();
    begin(settings);
    flush();
}

void Recorder::begin(const GameSettings& settings)
{
    frames = 0;
    gameMs = 0;
    digestSecond = 0;
    lastX = 0;
    lastY = 0;
    buffer.clear();
    frameEnd = 0;
    header.clear();
    ReplayFormat::putHeader(header, gameVersion(), settings, static_cast<std::uint64_t>(std::time(nullptr)));
    buffer = header;
}

std::string Recorder::soFar() const
{
    if (!keepAll)
        return "";
    std::string all = kept;
    all.append(buffer, 0, frameEnd);
    ReplayFormat::putEnd(all, digest(), towerMasses.best);
    return all;
}

std::uint64_t Recorder::digest()
{
    return WorldDigest::ofFormat(ReplayFormat::version);
}

void Recorder::record(const ReplayEvent& event)
{
    if (!recording())
        return;
    ReplayEvent e = event;
    if (ReplayFormat::normalise(e))
        ReplayFormat::putEvent(buffer, e, lastX, lastY);
}

void Recorder::frame(std::uint32_t ms)
{
    if (!recording())
        return;
    ReplayFormat::putFrame(buffer, ms);
    ++frames;
    gameMs += ms;
    if (gameMs / 1000 > digestSecond) {
        digestSecond = gameMs / 1000;
        ReplayFormat::putDigest(buffer, digest());
        flush();
    }
    frameEnd = buffer.size();
}

void Recorder::close()
{
    if (!file) {
        keepAll = false;
        return;
    }
    // A key or a click after the last frame changed the world the end's digest is taken
    // from: they stay in, before the end, and a replay delivers them before it checks it.
    ReplayFormat::putEnd(buffer, digest(), towerMasses.best);
    flush();
    if (file && std::fclose(file) != 0)
        std::fprintf(stderr, "quorbel: %s: cannot write the recording: %s\n", path.c_str(), std::strerror(errno));
    file = nullptr;
    keepAll = false;
}

void Recorder::flush()
{
    if (buffer.empty())
        return;
    if (keepAll)
        kept += buffer;
    if (!file) {
        buffer.clear();
        frameEnd = 0;
        return;
    }
    const bool written = std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
    buffer.clear();
    frameEnd = 0;
    if (written && std::fflush(file) == 0)
        return;
    // A full disk ends the recording, not the game.
    std::fprintf(stderr, "quorbel: %s: cannot write the recording: %s; recording stopped\n", path.c_str(),
                 std::strerror(errno));
    std::fclose(file);
    file = nullptr;
}
