/*
 * Finds the folders the game saves in through an environment reader that can be swapped out, and
 * writes saved files there without replacing any. Every folder goes through baseFolder and home,
 * which take only absolute values; picturesFolder also reads user-dirs.dirs through readRegular.
 * writeNew makes missing folders and records which it made, createNew picks a free numbered name,
 * and the writer fills the file. On a failure the file and the folders made for it go again,
 * deepest first. Errors come back as "PATH: why", with the path made printable.
 */
#include "window/SaveFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/PrintableName.h"

namespace {

bool absolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

// The quoted value of a line `NAME="value"` of user-dirs.dirs, with \" and \\ unescaped.
bool quotedValue(const std::string& line, const std::string& name, std::string& value)
{
    // Leading blanks are allowed; the name must be followed directly by =" with nothing between.
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line.compare(i, name.size(), name) != 0)
        return false;
    i += name.size();
    if (line.compare(i, 2, "=\"") != 0)
        return false;
    value.clear();
    for (i += 2; i < line.size(); ++i) {
        if (line[i] == '"')
            return true;
        // A backslash takes the next character as it is; a backslash at the very end is kept.
        if (line[i] == '\\' && i + 1 < line.size())
            ++i;
        value += line[i];
    }
    return false;
}

// The same folder named without its trailing slashes; "/" stays itself.
std::string withoutTrailingSlashes(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// rest ("/...") under the folder base, without a doubled slash when base is "/".
std::string under(const std::string& base, const std::string& rest)
{
    return (base == "/" ? std::string() : base) + rest;
}

// errno's text, or what to say when the call that failed set none.
std::string reason(int error)
{
    return error != 0 ? std::strerror(error) : "the file could not be written";
}

}  // namespace

const char* SaveFolders::processEnvironment(const char* name)
{
    return std::getenv(name);
}

std::string SaveFolders::home(const Environment& env)
{
    const char* h = env("HOME");
    return absolute(h) ? withoutTrailingSlashes(h) : std::string();
}

std::string SaveFolders::noFolderReason(const Environment& env)
{
    const char* h = env("HOME");
    if (h == nullptr || h[0] == '\0')
        return "HOME is not set";
    // "" exactly when home() gives a folder, so makeFolders adds no reason.
    return absolute(h) ? "" : "HOME is not a full path";
}

std::string SaveFolders::baseFolder(const Environment& env, const char* variable, const char* underHome)
{
    const char* value = env(variable);
    if (absolute(value))
        return withoutTrailingSlashes(value);
    const std::string h = home(env);
    return h.empty() ? h : under(h, underHome);
}

std::string SaveFolders::readRegular(const std::string& path, std::size_t limit)
{
    // Opened without waiting for a writer, so that a FIFO cannot block; only then is the
    // file's kind known without a race.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return "";
    std::string text;
    struct stat info {};
    // Any other kind, or a failed fstat, gives "" without reading.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        text.resize(limit);
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = read(fd, &text[got], text.size() - got);
            // An interrupted read is retried; an error or end of file keeps what was read so far.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        // A file longer than the limit ends in a line cut short, which counts for nothing.
        if (got == limit)
            text.erase(text.rfind('\n') + 1);
    }
    close(fd);
    return text;
}

std::string SaveFolders::picturesFolder(const Environment& env)
{
    const std::string config = baseFolder(env, "XDG_CONFIG_HOME", "/.config");
    if (config.empty())
        return "";
    std::istringstream in(readRegular(config + "/user-dirs.dirs", userDirsLimit));
    std::string line;
    std::string found;
    // The last line that names it counts, as the shell that sources the file would have it.
    while (std::getline(in, line)) {
        std::string value;
        if (quotedValue(line, "XDG_PICTURES_DIR", value))
            found = value;
    }
    // Only "$HOME/..." and absolute paths are allowed; "$HOME/" alone means no such folder.
    const std::string h = home(env);
    std::string folder;
    // Worked with HOME /home/a: "$HOME/Pictures" gives /home/a/Pictures, substr(5) keeping the
    // slash; "$HOME" and "$HOME/" give /home/a, which the return turns into ""; a relative value
    // gives "".
    if (found.compare(0, 6, "$HOME/") == 0 && !h.empty())
        folder = under(h, found.substr(5));
    else if (found == "$HOME" && !h.empty())
        folder = h;
    else if (!found.empty() && found[0] == '/')
        folder = found;
    folder = withoutTrailingSlashes(folder);
    return folder == h ? "" : folder;
}

std::string SaveFolders::screenshots(const Environment& env)
{
    const std::string pictures = picturesFolder(env);
    if (!pictures.empty())
        return pictures + "/Quorbel";
    const std::string data = baseFolder(env, "XDG_DATA_HOME", "/.local/share");
    return data.empty() ? data : data + "/quorbel/screenshots";
}

std::string SaveFolders::replays(const Environment& env)
{
    const std::string data = baseFolder(env, "XDG_DATA_HOME", "/.local/share");
    return data.empty() ? data : data + "/quorbel/replays";
}

std::string SaveFolders::cache(const Environment& env)
{
    const std::string base = baseFolder(env, "XDG_CACHE_HOME", "/.cache");
    return base.empty() ? base : base + "/quorbel";
}

std::string SaveFolders::shownPath(const std::string& path, const Environment& env)
{
    std::string shown = PrintableName::of(path);
    const std::string h = home(env);
    // The prefix ends in a slash, so a home of /home/a does not match /home/ab, and it is compared
    // in the same printable form as shown.
    const std::string prefix = h.empty() ? h : PrintableName::of(h) + "/";
    if (prefix.size() > 2 && shown.compare(0, prefix.size(), prefix) == 0)
        shown = "~/" + shown.substr(prefix.size());
    return shown;
}

std::string SaveFolders::writeNew(const std::string& folder, const std::string& stem, const std::string& extension,
                                  const Writer& write, std::string& error)
{
    std::vector<std::string> made;
    // makeFolders removes what it made when it fails, so nothing is left to undo here.
    if (!makeFolders(folder, made, error))
        return "";
    std::string path;
    std::FILE* file = createNew(folder, stem, extension, path, error);
    if (!file) {
        removeFolders(made);
        return "";
    }
    std::string why;
    // errno is cleared before each step, so a step that fails without setting it falls to reason's
    // text rather than a stale errno.
    errno = 0;
    // stdio keeps the last bytes until the flush, where a full disk shows.
    const bool written = write(file, why) && std::fflush(file) == 0;
    const int writeErrno = errno;
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return path;
    // The writer's own why wins; else the errno of the step that failed: fclose's when the writing
    // went through, otherwise the writer's or fflush's.
    if (why.empty())
        why = reason(written ? errno : writeErrno);
    error = PrintableName::of(path) + ": cannot write: " + why;
    // A half-written file is no file, and a folder made only for it goes with it.
    std::remove(path.c_str());
    removeFolders(made);
    return "";
}

std::string SaveFolders::writeNew(const std::string& folder, const std::string& stem, const std::string& extension,
                                  const std::string& bytes, std::string& error)
{
    // A short fwrite counts as a failure, with why left empty so that the errno speaks.
    const Writer whole = [&bytes](std::FILE* file, std::string&) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    };
    return writeNew(folder, stem, extension, whole, error);
}

std::string SaveFolders::timeStamp(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::strftime(text, sizeof text, "quorbel-%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

bool SaveFolders::makeFolder(const std::string& folder, std::string& error)
{
    std::vector<std::string> made;
    return makeFolders(folder, made, error);
}

bool SaveFolders::makeFolders(const std::string& folder, std::vector<std::string>& made, std::string& error)
{
    if (folder.empty()) {
        const std::string why = noFolderReason();
        // Worked: with HOME unset, the error reads "no folder to save in (HOME is not set)".
        error = "no folder to save in" + (why.empty() ? why : " (" + why + ")");
        return false;
    }
    // Each parent in turn, the way mkdir -p does.
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        struct stat info {};
        // stat follows links, so a link to a folder counts as a folder; any other existing file
        // stops the walk.
        if (stat(part.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                continue;
            error = PrintableName::of(part) + ": is not a folder";
        } else if (mkdir(part.c_str(), 0755) == 0) {
            made.push_back(part);
            continue;
        } else if (errno == EEXIST) {
            continue;
        } else {
            error = PrintableName::of(part) + ": cannot make the folder: " + std::strerror(errno);
        }
        removeFolders(made);
        made.clear();
        return false;
    }
    return true;
}

void SaveFolders::removeFolders(const std::vector<std::string>& made)
{
    // Deepest first, since a folder cannot go while a child is in it; rmdir leaves any folder that
    // is not empty.
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
        rmdir(folder->c_str());
}

std::FILE* SaveFolders::createNew(const std::string& folder, const std::string& stem, const std::string& extension,
                                  std::string& path, std::string& error)
{
    // Worked: stem "shot" with extension ".png" tries shot.png, then shot-2.png, up to
    // shot-999.png.
    for (int n = 1; n < 1000; ++n) {
        path = folder + "/" + stem + (n > 1 ? "-" + std::to_string(n) : std::string()) + extension;
        // O_EXCL makes the check and the creation one step, so a name taken meanwhile by another
        // process is never written over.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            std::FILE* file = fdopen(fd, "wb");
            if (file)
                return file;
            close(fd);
        }
        // Only a taken name moves on to the next number; any other error ends the search.
        if (errno != EEXIST) {
            error = PrintableName::of(path) + ": cannot write: " + std::strerror(errno);
            return nullptr;
        }
    }
    error = PrintableName::of(folder) + ": too many files named " + stem;
    return nullptr;
}
