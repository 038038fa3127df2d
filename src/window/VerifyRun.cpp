/*
 * Verifies each queued replay in a forked child, which sends its Verification back as text through
 * a pipe, with at most jobs children alive at once. poll starts children up to that limit, reaps
 * finished ones with waitpid, and fills each freed slot at once. finish turns a child's output and
 * exit status into the result stored at the file's index. When a pipe or a fork cannot be made,
 * the file is verified in the calling process instead. printAll drives poll and prints the results
 * strictly in the order given.
 */
#include "window/VerifyRun.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/PrintableName.h"
#include "window/OwnGames.h"

namespace {

// A file of the player's own replays without the work limit a stranger's file is held to.
Verification verify(const std::string& path)
{
    return Verification::of(path, OwnGames::holdsFile(path));
}

}  // namespace

// A count of zero or less still runs one child at a time.
VerifyRun::VerifyRun(int jobCount) : jobs(jobCount > 0 ? jobCount : 1) {}

VerifyRun::~VerifyRun()
{
    // poll(true) blocks until a child is reaped and also starts queued files as slots free, so
    // every child running here, and each file started on the way, finishes first.
    while (!children.empty())
        poll(true);
}

int VerifyRun::cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts only the cores this process may use. The count of online processors
    // is the fallback.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

std::size_t VerifyRun::add(const std::string& path)
{
    paths.push_back(path);
    results.emplace_back();
    ready.push_back(false);
    return paths.size() - 1;
}

bool VerifyRun::done() const
{
    return next == paths.size() && children.empty();
}

void VerifyRun::startNext()
{
    const std::size_t index = next++;
    int ends[2] = {-1, -1};
    // fork is tried only when the pipe was made, so a pid of -1 covers either failure.
    const pid_t pid = pipe2(ends, O_CLOEXEC) == 0 ? fork() : -1;
    if (pid == 0) {
        // The child: replays the file and hands back what it proves. _exit leaves the
        // parent's buffers and handlers alone.
        close(ends[0]);
        const std::string text = verify(paths[index]).toText();
        std::size_t written = 0;
        // write may take less than it was given, so each pass goes on from where the last stopped.
        // An interrupted write is retried, and any other failure exits 1, which finish reports as
        // a replay that ended without a verification.
        while (written < text.size()) {
            const ssize_t n = write(ends[1], text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(1);
            written += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    if (pid < 0) {
        // No process to spare: this file is replayed here, as a single file would be.
        if (ends[0] >= 0) {
            close(ends[0]);
            close(ends[1]);
        }
        results[index] = verify(paths[index]);
        ready[index] = true;
        return;
    }
    // The parent keeps only the read end, so a read sees end of file once the child has closed its
    // end or exited.
    close(ends[1]);
    children.push_back(Child{pid, ends[0], index});
}

void VerifyRun::finish(const Child& child, int waitStatus)
{
    std::string text;
    char buffer[4096];
    // Reads until end of file, retrying reads that a signal interrupts.
    while (true) {
        const ssize_t n = read(child.pipe, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(child.pipe);
    Verification v;
    // A nonzero exit, a signal, or text that fromText rejects all leave a blank verification. Its
    // reason names the signal when there was one.
    if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0 || !Verification::fromText(text, v)) {
        v = Verification();
        v.reason = WIFSIGNALED(waitStatus)
                       ? "its replay stopped with signal " + std::to_string(WTERMSIG(waitStatus))
                       : "its replay ended without a verification";
    }
    results[child.index] = v;
    ready[child.index] = true;
}

int VerifyRun::poll(bool wait)
{
    while (next < paths.size() && static_cast<int>(children.size()) < jobs)
        startNext();
    int finished = 0;
    while (!children.empty()) {
        int status = 0;
        // With wait, only the first waitpid of a call blocks. After that, WNOHANG gathers the
        // children that have already ended, and a return of 0 stops the loop.
        const pid_t pid = waitpid(-1, &status, wait && finished == 0 ? 0 : WNOHANG);
        if (pid < 0 && errno == EINTR)
            continue;
        if (pid <= 0)
            break;
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (children[i].pid != pid)
                continue;
            finish(children[i], status);
            children.erase(children.begin() + static_cast<long>(i));
            ++finished;
            break;
        }
        // A freed core takes the next file at once.
        while (next < paths.size() && static_cast<int>(children.size()) < jobs)
            startNext();
    }
    return finished;
}

int VerifyRun::printAll(const std::vector<std::string>& files, std::FILE* out)
{
    VerifyRun run;
    for (const std::string& path : files)
        run.add(path);
    std::size_t printed = 0;
    while (printed < files.size()) {
        // A file is printed only after every file before it, so the output keeps the given order
        // even when later files finish first.
        while (printed < files.size() && run.ready[printed]) {
            std::fprintf(out, "%s: %s\n", PrintableName::of(files[printed]).c_str(),
                         run.results[printed].line().c_str());
            std::fflush(out);
            ++printed;
        }
        if (printed < files.size())
            run.poll(true);
    }
    return Verification::statusOf(run.results);
}
