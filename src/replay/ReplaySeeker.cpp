/*
 * Lets a replay viewer jump to any game time. While the player plays, framePlayed keeps copies of
 * the world, together with the player's Position, at spaced game times. When their memory passes
 * the budget, every other copy is dropped and the spacing doubles. seek restores the nearest copy
 * at or before the target, or carries on from the world shown; advance then plays quietly toward
 * the target within wall-time budgets. lookAhead plays beyond the furthest point known and then
 * puts the shown world back.
 */
#include "replay/ReplaySeeker.h"

#include <fstream>

#include "replay/ReplayReader.h"

ReplaySeeker::ReplaySeeker(ReplayPlayer& p) : player(p)
{
    // The player keeps this pointer, so the seeker must not move or be destroyed while the player
    // can still play frames.
    player.framePlayed = [this] { framePlayed(); };
}

ReplaySeeker::Length ReplaySeeker::measure(const std::string& path)
{
    // Reads the file with its own reader to count frames and their time. A cut file still counts
    // as readable and only a Bad record makes it unreadable; a header that fails returns the
    // Length as constructed.
    Length length;
    std::ifstream file(path, std::ios::binary);
    ReplayReader reader(file);
    if (!reader.readHeader())
        return length;
    ReplayReader::Frame frame;
    ReplayReader::Result result;
    while ((result = reader.next(frame)) == ReplayReader::GotFrame) {
        ++length.frames;
        length.ms += frame.ms;
    }
    length.readable = result != ReplayReader::Bad;
    return length;
}

void ReplaySeeker::begin()
{
    player.begin();
    if (kept.empty())
        keep();
}

void ReplaySeeker::framePlayed()
{
    if (kept.empty() || player.hasDiverged())
        return;
    const Copy& last = kept.back();
    // A copy needs a frame past the last copy's, so after a jump back none is kept until play
    // passes it again; this keeps copies in ascending game time, which nearest relies on.
    if (player.frames > last.at.frames && player.gameMs >= last.at.gameMs + interval)
        keep();
}

void ReplaySeeker::keep()
{
    kept.emplace_back();
    kept.back().world.take();
    kept.back().at = player.position();
    bytes += kept.back().world.bytes();
    // At least two copies stay, however small the budget.
    while (bytes > budget && kept.size() > 2)
        thin();
}

void ReplaySeeker::thin()
{
    std::vector<Copy> left;
    bytes = 0;
    // Keeps copies 0, 2, 4 and so on, so five become three and four become two, and the first
    // always stays. Doubling the interval makes new copies match the wider spacing.
    for (std::size_t i = 0; i < kept.size(); i += 2) {
        bytes += kept[i].world.bytes();
        left.push_back(std::move(kept[i]));
    }
    kept = std::move(left);
    interval *= 2;
}

std::size_t ReplaySeeker::memory() const
{
    return bytes;
}

std::uint64_t ReplaySeeker::reachedMs() const
{
    return kept.empty() ? 0 : kept.back().at.gameMs;
}

const ReplaySeeker::Copy* ReplaySeeker::nearest(std::uint64_t ms) const
{
    const Copy* found = nullptr;
    // The last copy at or before ms wins; null when every copy is later.
    for (const Copy& copy : kept) {
        if (copy.at.gameMs > ms)
            break;
        found = &copy;
    }
    return found;
}

void ReplaySeeker::putBack(const Copy& copy)
{
    copy.world.restore();
    player.setPosition(copy.at);
}

bool ReplaySeeker::dueBefore(std::uint64_t ms) const
{
    return player.hasNext() && !player.hasDiverged() && player.gameMs + player.nextMs() <= ms;
}

void ReplaySeeker::seek(std::uint64_t ms)
{
    begin();
    aim = ms;
    aiming = true;
    const Copy* copy = nearest(ms);
    // The world shown goes on toward a later moment unless a copy is nearer to it.
    const bool onward = player.gameMs <= ms && (!copy || copy->at.frames <= player.frames);
    if (copy && !onward)
        putBack(*copy);
    player.restartPace();
}

bool ReplaySeeker::advance(double budgetMs)
{
    if (!aiming)
        return true;
    const double deadline = player.wallClockMs() + budgetMs;
    while (dueBefore(aim)) {
        // A frame is played before the clock is checked, so each call makes progress however small
        // the budget.
        player.playQuietly();
        if (player.wallClockMs() >= deadline)
            break;
    }
    aiming = dueBefore(aim);
    player.restartPace();
    return !aiming;
}

void ReplaySeeker::seekNow(std::uint64_t ms)
{
    seek(ms);
    while (!advance(1e9)) {
    }
}

bool ReplaySeeker::lookAhead(double budgetMs)
{
    if (lookedAll || kept.empty())
        return false;
    // The shown world and position are saved, play resumes from the furthest world known, runs
    // silently until the budget or the frames run out, and is kept in ahead before the shown world
    // is restored.
    Copy shown;
    shown.world.take();
    shown.at = player.position();
    // On from the furthest world seen: where the last look stopped, the last copy, or
    // the world shown when it is ahead of both.
    const Copy* from = &kept.back();
    if (lookedFar && ahead.at.frames > from->at.frames)
        from = &ahead;
    if (from->at.frames > shown.at.frames)
        putBack(*from);
    const double deadline = player.wallClockMs() + budgetMs;
    while (player.wallClockMs() < deadline && player.playQuietly(true)) {
    }
    lookedAll = !player.hasNext() || player.hasDiverged();
    ahead.world.take();
    ahead.at = player.position();
    lookedFar = true;
    putBack(shown);
    return !lookedAll;
}
