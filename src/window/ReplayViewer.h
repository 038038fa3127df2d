#pragma once

#include <cstdint>
#include <string>

#include "replay/ReplayEvent.h"
#include "replay/ReplaySeeker.h"

class ReplayPlayer;

// Watching a recorded game in the window like a video (--replay FILE): Space pauses and
// goes on, Left and Right jump 10 s back and on, Home and End to the start and the end, +
// and - double and halve the pace between 0.25 and 16 times. A "Replay" label stays in
// the corner, and a bar along the bottom shows where the replay is ("12:40 / 58:02"), the
// pace when it is not 1 and "Paused"; it shows while the pointer moves or for 3 s after a
// key of the viewer, and while paused, then fades. A click in the bar jumps there, a drag
// along it scrubs. None of this reaches the replayed game: its input is the recording's.
class ReplayViewer {
public:
    static constexpr double minSpeed = 0.25;
    static constexpr double maxSpeed = 16.0;
    static constexpr std::uint64_t jumpMs = 10000;      // Left and Right
    static constexpr std::uint32_t barShownMs = 3000;   // after the last move or key
    static constexpr std::uint32_t barFadeMs = 500;
    static constexpr double seekSliceMs = 1000.0 / 30.0;  // wall time a display may spend seeking
    static constexpr double lookAheadSliceMs = 4.0;       // and looking ahead, when not seeking
    // The bar, in the view's 800 x 800 units from the lower left.
    static constexpr float barLeft = 24.0f;
    static constexpr float barRight = 776.0f;
    static constexpr float barBottom = 14.0f;
    static constexpr float barTop = 24.0f;
    static constexpr float barReach = 70.0f;  // a click this high or lower is in the bar

    ReplayViewer(ReplayPlayer& player, const std::string& path, double speed);

    // After the window's start-up has started the recorded game.
    void start();
    // One display at GLUT's clock now: a seek under way goes on, else the replay plays.
    void display(std::uint32_t now);
    // What the player's mouse and keys did, in the game's units: the viewer's keys and
    // the bar answer; nothing reaches the replayed game.
    void input(ReplayEvent::Kind kind, int code, int state, int x, int y, std::uint32_t now);
    // Nothing on the screen changes before the next input: no frame is due (paused, or
    // the replay at its end), no jump and no look ahead under way, the bar shown or gone.
    bool still(std::uint32_t now) const;
    // A key of the viewer; false for any other.
    bool key(unsigned char key, std::uint32_t now);
    bool special(int key, std::uint32_t now);
    // The pointer, in the game's units (from the top left, y down).
    void mouse(int button, int state, int x, int y, std::uint32_t now);
    void motion(int x, int y, bool held, std::uint32_t now);
    // The label and the bar, over whatever the frame drew.
    void draw();

    // "12:40", "1:02:03" for game time in milliseconds.
    static std::string clockText(std::uint64_t ms);
    // What the bar says: "0:12 / 0:58", with "x2" and "Paused" after it.
    std::string barText() const;
    // How opaque the bar is at now: 1 while shown, fading to 0.
    float barOpacity(std::uint32_t now) const;
    // The moment the bar's point x (the game's units) stands for.
    std::uint64_t momentAt(int x) const;

    bool paused = false;
    double speed = 1.0;
    std::uint64_t lengthMs = 0;  // the recording's game time, read before it is played

private:
    void jumpTo(std::uint64_t ms, std::uint32_t now);
    // What the window shows of the world after a jump: no popups of another moment, the
    // height marker pointed afresh.
    void settle();
    std::uint64_t shownMs() const;

    ReplayPlayer& player;
    ReplaySeeker seeker;
    std::uint32_t lastActive = 0;  // GLUT milliseconds of the last move or key
    bool active = false;           // something has shown the bar
    bool dragging = false;         // the left button went down in the bar
    std::uint32_t clock = 0;       // the last display's GLUT milliseconds
};
