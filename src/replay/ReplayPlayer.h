#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSettings.h"
#include "replay/ReplayEvent.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"

// Plays a recorded game back (--replay FILE): the recorded events go to Input in their
// order, and each recorded frame runs the game's own frame for its recorded time. After
// every frame that carries a digest the world's digest must match it.
//
// Headless it plays every frame as fast as it can with no window, no sound and no GL and
// prints a summary line; in the window it plays at the recorded pace times `speed`,
// drawing the last frame due at each display, and stays on the last frame at the end.
class ReplayPlayer {
public:
    // Exit statuses of a replay.
    static constexpr int matched = 0;   // every digest matched (a cut file: every one up to the cut)
    static constexpr int diverged = 1;  // a digest did not match
    static constexpr int unusable = 2;  // the file cannot be read or holds something wrong

    // Opens the recording and checks its header. False with error() set ("FILE: what").
    bool open(const std::string& path);
    const std::string& error() const { return message; }
    std::uint32_t seed() const { return reader ? reader->settings.seed : 0; }
    // The settings the recorded game was started with.
    GameSettings settings() const { return reader ? reader->settings : GameSettings{}; }

    // Starts the recorded game without GL and plays every frame; prints
    // the summary on out and any problem on err. Returns the exit status.
    int runHeadless(std::FILE* out, std::FILE* err);
    // One display of the window replay, at GLUT's clock now (milliseconds): plays the
    // recorded frames that are due and draws the last of them, or draws the screen again.
    // It plays for at most stepBudgetMs of wall time, then returns to the window's loop,
    // so that the window answers whatever the file holds: the clock is read between the
    // events of a frame too, and a frame whose events outlast the budget is carried on at
    // the next display, which plays it exactly as it would have been played at once.
    // Frames still due play at the next displays, and a replay that cannot keep up plays
    // on at the pace it can instead of piling up time to catch up. A recorded frame is
    // waited for no longer than the game's frame cap (Game::maxFrameTime): a frame of
    // hours (a game recorded across a suspend) plays on. After the last frame it prints
    // the summary on stdout, as a headless replay does.
    void display(std::uint32_t now);
    // The exit status of a window replay so far.
    int status() const;

    // Seeking, for the replay viewer.

    // Where a replay stands: the reader's place, the frame it has read ahead (and one it is
    // in the middle of), the frames played and what is known of the file so far. A viewer keeps one
    // with each copy of the world and goes back to it with the copy.
    struct Position {
        ReplayReader::Mark reader;
        ReplayReader::Frame pending;
        bool havePending = false;
        bool finished = false;
        bool ended = false;
        bool bad = false;
        bool diverged = false;
        std::string later;
        long frames = 0;
        std::uint64_t gameMs = 0;
        std::uint64_t work = 0;
        bool ending = false;
        std::vector<ReplayEvent> closing;
        std::size_t closingDelivered = 0;
        // A frame whose events a display had begun to deliver when it ran out of time.
        bool inFrame = false;
        ReplayReader::Frame current;
        std::size_t delivered = 0;
    };
    // Reads the first frame, once (the first display does it otherwise).
    void begin();
    Position position() const;
    // Goes to a position taken before; the world is the caller's to put back.
    void setPosition(const Position& at);
    // The window's pace starts afresh from the frame played last (after a seek).
    void restartPace() { replayClock = pacedMs; }
    // Plays the next frame headless, with no drawing, sound or popup, as a seek does; a
    // silent frame says nothing on stderr either (a look ahead of the viewer). False when
    // no frame is left or the replay has diverged.
    bool playQuietly(bool silent = false);
    // The next frame's time, or 0 at the end.
    std::uint32_t nextMs() const { return inFrame ? current.ms : havePending ? pending.ms : 0; }
    bool hasNext() const { return inFrame || havePending; }
    bool hasDiverged() const { return divergedAt; }
    // Called after every frame played, drawn, stepped or quiet.
    std::function<void()> framePlayed;
    // "F frames, T s of game time, M tower masses, S springs, height H m, best B m, B balls used,
    // digest D" (the digest of formats 1 and 2, in the summary of every format, so that the
    // summaries of one game recorded in two formats compare) for the world as it stands; when the swarm lost another number of balls
    // than the display counts, "B balls used as the display counts them (tower masses),
    // K taken from the swarm".
    std::string summary() const;
    // The recording's end record was read: the game was closed, not cut.
    bool complete() const;
    // The recording's header (its format, game version, settings and date), once open.
    const ReplayReader* recording() const;

    // The window's part, left empty without one: a recorded frame of frameTime seconds
    // played, drawn or not (without it the game only steps), and the screen drawn again.
    std::function<void(double frameTime, bool draw)> runFrame;
    std::function<void()> redraw;

    double speed = 1.0;         // window pace, times the recorded one
    double stepBudgetMs = 1000.0 / 30.0;  // wall time one display may spend playing frames
    // The wall clock the budget is measured by, milliseconds (tests set their own).
    std::function<double()> wallClockMs = steadyClockMs;
    static double steadyClockMs();
    std::uint64_t workPerByte = ReplayFormat::workPerByte;       // the work limit (tests lower it)
    std::uint64_t workAllowance = ReplayFormat::workAllowance;
    // A recording the player's own game wrote (the window knows it by its content): it
    // asks for no more than the game did as it was played, so the work limit, which keeps
    // a file from anyone else from costing more than its size, does not apply to it.
    bool ownGame = false;
    // The simulation's work since the replay started, on the game's one meter (WorkMeter).
    std::uint64_t work() const;
    long frames = 0;            // frames played
    std::uint64_t gameMs = 0;   // their total recorded time, milliseconds
    bool finished = false;      // the last frame has been played, and what followed it
    std::uint64_t peakWorkPerByte = 0;  // the most work per byte of file read that a frame reached
    long splitFrames = 0;       // window: frames whose events were delivered over more than one display

private:
    // Loads the first frame; a recording with none is checked or reported here.
    void start();
    // Reads the next frame into pending; at the end, a cut or an error, keeps what to say
    // for after the frame before it has played.
    bool load();
    // Whether the work done so far is within what the bytes read allow; if not, false with
    // the replay stopped and the reason told. Checked after every event and every frame.
    bool withinWork();
    // Takes the loaded frame as the one being played and loads the next.
    void take();
    // Delivers the frame being played's events from where the last call stopped. With a
    // deadline (wall milliseconds), stops once the clock passes it with events left (at
    // least one is delivered). True once every event is delivered.
    bool deliver(const double* deadline);
    // Runs the frame being played, its events all delivered (drawn or only stepped), and
    // checks its digest; after the last, goes on to the end.
    void play(bool draw, const double* deadline);
    // After the last frame: delivers the events before the end record (with a deadline,
    // stopping once the clock passes it, to go on at the next call), checks the end's
    // digest, tells what load found after the last frame and marks the replay finished.
    void end(const double* deadline);
    // The world as the end record found it against the record's digest and best height.
    void checkEnd();
    // The world's digest as the recording's format holds it.
    std::uint64_t digest() const;
    // Says what load found, once.
    void reportLater();
    void report(const std::string& what) const;
    void reportDivergence();
    // The time the window waits for a recorded frame: its own, up to the frame cap.
    static double pace(std::uint32_t ms);

    std::string path;              // as printed: control characters escaped
    std::unique_ptr<std::ifstream> file;
    std::unique_ptr<ReplayReader> reader;
    ReplayReader::Frame pending;   // the next frame to play, once loaded
    bool havePending = false;
    ReplayReader::Frame current;   // the frame being played
    std::size_t delivered = 0;     // its events delivered so far
    bool inFrame = false;          // its events are being delivered; the frame has not run
    std::vector<ReplayEvent> closing;  // the events after the last frame, before the end record
    std::size_t closingDelivered = 0;  // of them, delivered so far
    bool ending = false;           // the last frame has been played (or there was none)
    bool ended = false;            // the file's end record was read
    bool bad = false;              // the file holds something wrong past its header
    bool divergedAt = false;       // a digest did not match
    std::FILE* errors = stderr;
    std::string message;
    std::string later;             // what load found, said after the frame before it
    std::uint64_t workStart = 0;   // the meter when the replay started
    // Window pacing.
    bool clockStarted = false;
    std::uint32_t lastNow = 0;
    double replayClock = 0.0;      // paced milliseconds the replay has reached
    double pacedMs = 0.0;          // the frames played, each counted up to the frame cap
    bool summaryShown = false;     // the window replay printed its summary at the end
    bool begun = false;            // the first frame has been read
    bool quiet = false;            // frames play headless (a seek)
    bool silent = false;           // and say nothing (a look ahead)
    bool partingTold = false;      // a divergence was reported: the status stays 1 after a jump back
};
