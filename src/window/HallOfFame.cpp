/*
 * Builds the hall of fame from the recordings in the replays folder. scan reads each regular file,
 * settles unreadable files and files without the replay magic at once, hashes the rest, and either
 * takes a cached verification keyed by that hash or queues the file on a VerifyRun. update copies
 * finished results from the run into the entries and caches them. entries and runIndex stay
 * parallel, and notRun marks an entry that waits on nothing. ranked and apart split the known
 * entries into verified games and the rest, and table renders both.
 */
#include "window/HallOfFame.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "app/PrintableName.h"
#include "app/Version.h"
#include "replay/ReplayFormat.h"
#include "window/ContentHash.h"
#include "window/SaveFolders.h"
#include "window/VerifyRun.h"

namespace {

// The largest size_t value, used in runIndex for entries with no queued run.
const std::size_t notRun = static_cast<std::size_t>(-1);

bool readWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    bytes = all.str();
    // bytes is assigned before the bad() check, so it may hold part of the file when false is
    // returned.
    return !in.bad();
}

// The line a cache entry starts with: which game's replay made the verification.
std::string checkedBy()
{
    // Stamping the version makes an entry written by another version fail readCache's first-line
    // check, so that file is replayed.
    return std::string("checked by quorbel ") + gameVersion() + "\n";
}

}  // namespace

HallOfFame::HallOfFame(std::string replays, std::string cache) : folder(std::move(replays)), cacheFolder(std::move(cache))
{
}

std::string HallOfFame::date(std::uint64_t recordedAt)
{
    const std::time_t when = static_cast<std::time_t>(recordedAt);
    std::tm day {};
    char text[32];
    // A recordedAt of 0 means unknown and gives "". Other values are read as UTC seconds, so 86400
    // gives 1970-01-02.
    if (recordedAt == 0 || !gmtime_r(&when, &day) || std::strftime(text, sizeof text, "%Y-%m-%d", &day) == 0)
        return "";
    return text;
}

void HallOfFame::scan(VerifyRun& run)
{
    // Both vectors are rebuilt together so that runIndex[i] always belongs to entries[i].
    entries.clear();
    runIndex.clear();
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* item = readdir(dir)) {
            const std::string name = item->d_name;
            struct stat info {};
            if (name != "." && name != ".." && stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
                names.push_back(name);
        }
        closedir(dir);
    }
    // The sorted names fix the entries' order, which both ranked's ties and apart's list keep.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        Entry entry;
        entry.path = folder + "/" + name;
        entry.name = PrintableName::of(name);
        std::size_t index = notRun;
        std::string bytes;
        // Unreadable files and files without the magic become known at once, with their reason,
        // and never reach the run.
        if (!readWhole(entry.path, bytes)) {
            entry.known = true;
            entry.verification.reason = "cannot be read: " + std::string(std::strerror(errno));
        } else if (bytes.compare(0, sizeof ReplayFormat::magic, ReplayFormat::magic, sizeof ReplayFormat::magic) != 0) {
            entry.known = true;
            entry.verification.reason = "not a Quorbel! recording (wrong magic)";
        } else {
            // The hash keys the cache, so a renamed copy of a recording reuses its verification.
            entry.hash = ContentHash::of(bytes);
            // Only a cache miss is queued, and replayed counts each one.
            if (!readCache(entry)) {
                index = run.add(entry.path);
                ++replayed;
            }
        }
        entries.push_back(entry);
        runIndex.push_back(index);
    }
}

bool HallOfFame::update(VerifyRun& run)
{
    // Each finished result is taken once, because its runIndex then becomes notRun.
    run.poll(false);
    bool changed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t index = runIndex[i];
        if (index == notRun || !run.ready[index])
            continue;
        entries[i].verification = run.results[index];
        entries[i].known = true;
        runIndex[i] = notRun;
        writeCache(entries[i]);
        changed = true;
    }
    return changed;
}

std::size_t HallOfFame::pending() const
{
    // Read failures, cache hits and copied run results all set known, so this counts only entries
    // still waiting on the run.
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.known; }));
}

std::vector<const HallOfFame::Entry*> HallOfFame::ranked() const
{
    std::vector<const Entry*> games;
    for (const Entry& e : entries)
        if (e.known && e.verification.outcome == Verification::Verified)
            games.push_back(&e);
    // Best first; of equal heights the earlier game, then the name.
    std::stable_sort(games.begin(), games.end(), [](const Entry* a, const Entry* b) {
        if (a->verification.best != b->verification.best)
            return a->verification.best > b->verification.best;
        return a->verification.recordedAt < b->verification.recordedAt;
    });
    // The cap comes after the sort, so the shown best games are the ones kept.
    if (games.size() > shown)
        games.resize(shown);
    return games;
}

std::vector<const HallOfFame::Entry*> HallOfFame::apart() const
{
    std::vector<const Entry*> files;
    // This includes unreadable and wrong-magic files, in scan order.
    for (const Entry& e : entries)
        if (e.known && e.verification.outcome != Verification::Verified)
            files.push_back(&e);
    return files;
}

std::string HallOfFame::row(const Entry& entry)
{
    const Verification& v = entry.verification;
    char text[96];
    // Fixed widths line up the columns: a best of 12.5 prints as " 12.50 m". The name is appended
    // after the buffer, so a long name is not cut to 96 characters.
    std::snprintf(text, sizeof text, "%6.2f m  %4ld balls  %-14s  %-10s  ", static_cast<double>(v.best), v.balls,
                  Verification::duration(v.gameMs).c_str(), date(v.recordedAt).empty() ? "-" : date(v.recordedAt).c_str());
    return text + entry.name;
}

std::string HallOfFame::table() const
{
    const std::string where = SaveFolders::shownPath(folder);
    if (entries.empty())
        return "No recordings in " + where + " yet: F2 saves the game so far there.\n";
    std::string text = "The best verified games in " + where + ":\n";
    const auto games = ranked();
    if (games.empty())
        text += "  none yet\n";
    for (std::size_t i = 0; i < games.size(); ++i) {
        char rank[32];
        // Ranks are 1-based and right-aligned in three columns.
        std::snprintf(rank, sizeof rank, "%3zu  ", i + 1);
        text += rank + row(*games[i]) + "\n";
    }
    const auto files = apart();
    if (!files.empty())
        text += "Not verified, so not ranked:\n";
    for (const Entry* e : files)
        text += "     " + e->name + ": " + e->verification.line() + "\n";
    return text;
}

int HallOfFame::print(std::FILE* out)
{
    HallOfFame fame(SaveFolders::replays(), SaveFolders::cache());
    VerifyRun run;
    fame.scan(run);
    // Blocks until every queued file has a result, then prints the table.
    while (fame.pending() > 0) {
        run.poll(true);
        fame.update(run);
    }
    std::fputs(fame.table().c_str(), out);
    return 0;
}

std::string HallOfFame::cachePath(const Entry& entry) const
{
    return cacheFolder + "/" + entry.hash;
}

bool HallOfFame::readCache(Entry& entry) const
{
    std::string text;
    // An empty cacheFolder turns the cache off for reading and writing alike.
    if (cacheFolder.empty() || !readWhole(cachePath(entry), text))
        return false;
    const std::string first = checkedBy();
    Verification v;
    // A first line from another version, or a body fromText rejects, counts as a miss.
    if (text.compare(0, first.size(), first) != 0 || !Verification::fromText(text.substr(first.size()), v))
        return false;
    entry.verification = v;
    entry.known = true;
    return true;
}

void HallOfFame::writeCache(const Entry& entry) const
{
    std::string error;
    if (cacheFolder.empty() || entry.hash.empty() || !SaveFolders::makeFolder(cacheFolder, error))
        return;
    // Written whole under another name, then renamed: a reader never sees half an entry.
    const std::string path = cachePath(entry);
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << checkedBy() << entry.verification.toText();
        // A failed write drops the partial file and leaves any earlier entry in place.
        if (!out.flush()) {
            std::remove(part.c_str());
            return;
        }
    }
    // If the rename fails, the temporary file is removed and the next scan replays that recording.
    if (std::rename(part.c_str(), path.c_str()) != 0)
        std::remove(part.c_str());
}
