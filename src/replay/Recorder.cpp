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

Recorder::~Recorder()
{
    close();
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
    // Events after the last frame changed nothing that a frame showed: the end follows
    // the last frame, and a replay stops where the game did.
    buffer.resize(frameEnd);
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
