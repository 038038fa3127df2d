#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

#include "replay/Verification.h"

// Verifies recordings in child processes of the game, one file each and as many at once
// as the computer has cores: the game's world is one per process, so a process is the
// unit of work. Each child replays its file headless (Verification::of) and hands back
// its verification as text through a pipe; the caller polls, so that a window can go on
// drawing while the children work.
class VerifyRun {
public:
    explicit VerifyRun(int jobs = cores());
    VerifyRun(const VerifyRun&) = delete;
    VerifyRun& operator=(const VerifyRun&) = delete;
    // Waits for the children still at work.
    ~VerifyRun();

    // Queues a file; its verification will be results[index], index returned.
    std::size_t add(const std::string& path);
    // Starts what the free cores allow and takes in the children that have finished;
    // with wait, blocks until one has (unless none is at work). Returns how many came in.
    int poll(bool wait);
    // Every file queued has its verification.
    bool done() const;

    // The verifications in the order the files were added; ready[i] once results[i] is in.
    std::vector<Verification> results;
    std::vector<bool> ready;

    // Verifies every file, printing "FILE: line" on out in the order given as soon as the
    // files before it are in; returns the run's exit status (Verification::statusOf).
    static int printAll(const std::vector<std::string>& paths, std::FILE* out);
    // The cores this process may run on; at least 1.
    static int cores();

private:
    struct Child {
        pid_t pid = -1;
        int pipe = -1;
        std::size_t index = 0;
    };
    void startNext();
    void finish(const Child& child, int waitStatus);

    int jobs;
    std::vector<std::string> paths;
    std::size_t next = 0;          // the first file not started
    std::vector<Child> children;   // at work
};
