/*
 * Plays a recorded game like a video. Each display either spends a slice of wall time on a seek
 * under way, with the player's clock held still, or runs the player at the viewer's pace (zero
 * while paused) and then looks ahead. The key, special and pointer handlers change the pace or the
 * pause, or call jumpTo, which only hands the seeker a clamped target. Each handler stamps
 * lastActive, from which barOpacity fades the bar. draw reads the clock that the last display
 * stored.
 */
#include "window/ReplayViewer.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>

#include "app/Camera.h"
#include "app/Game.h"
#include "gfx/FlatOverlay.h"
#include "replay/ReplayPlayer.h"
#include "text/Font.h"
#include "text/PopupList.h"

namespace {

const float textScale = 0.3f;    // of the font's 64-pixel em
const float labelScale = 0.4f;

// Text with a dark shadow, readable on the sky and the clouds, at pen (x, y) of the view;
// the scale sizes the glyphs, not the pen's place.
void shadowed(float x, float y, float scale, float opacity, const char* text)
{
    glPushMatrix();
    glLoadIdentity();
    glScalef(scale, scale, scale);
    Font& font = Font::instance();
    glColor4f(0.0f, 0.0f, 0.0f, 0.7f * opacity);
    font.printScreen(x + 2.0f, y - 2.0f, "%s", text);
    glColor4f(1.0f, 1.0f, 1.0f, opacity);
    font.printScreen(x, y, "%s", text);
    glPopMatrix();
}

}  // namespace

ReplayViewer::ReplayViewer(ReplayPlayer& p, const std::string& path, double pace)
    : speed(pace), player(p), seeker(p)
{
    // Measured once from the file before anything plays, so the bar and End have a bound from the
    // start.
    lengthMs = ReplaySeeker::measure(path).ms;
}

void ReplayViewer::start()
{
    seeker.begin();
}

void ReplayViewer::display(std::uint32_t now)
{
    clock = now;
    if (seeker.seeking()) {
        // A true from advance runs settle, so the popups of the moment left behind go.
        if (seeker.advance(seekSliceMs))
            settle();
        // The paced clock stays where the jump left it.
        player.speed = 0.0;
        player.display(now);
        return;
    }
    player.speed = paused ? 0.0 : speed;
    player.display(now);
    seeker.lookAhead(lookAheadSliceMs);
}

bool ReplayViewer::still(std::uint32_t now) const
{
    if (seeker.seeking() || !seeker.lookedAtAll())
        return false;
    // Worked: not paused, the replay at its end and 3.5 s since the last move (barShownMs plus
    // barFadeMs) leave nothing to draw; paused, the bar simply stays.
    return (paused || player.finished) && (paused || barOpacity(now) <= 0.0f);
}

void ReplayViewer::settle()
{
    PopupList::instance().popups.clear();
    Game::instance().showStep();
}

std::uint64_t ReplayViewer::shownMs() const
{
    // During a seek the target is shown, so the bar and repeated Left presses count from where the
    // jump goes, not from the frame still on screen.
    return seeker.seeking() ? seeker.target() : player.gameMs;
}

void ReplayViewer::jumpTo(std::uint64_t ms, std::uint32_t now)
{
    lastActive = now;
    active = true;
    seeker.seek(std::min(ms, lengthMs));
}

void ReplayViewer::input(ReplayEvent::Kind kind, int code, int state, int x, int y, std::uint32_t now)
{
    switch (kind) {
    case ReplayEvent::Mouse:
        mouse(code, state, x, y, now);
        break;
    case ReplayEvent::Motion:
    case ReplayEvent::PassiveMotion:
        motion(x, y, kind == ReplayEvent::Motion, now);
        break;
    case ReplayEvent::Key:
        key(static_cast<unsigned char>(code), now);
        break;
    case ReplayEvent::Special:
        special(code, now);
        break;
    default:
        break;
    }
}

bool ReplayViewer::key(unsigned char key, std::uint32_t now)
{
    if (key == ' ')
        paused = !paused;
    else if (key == '+')
        speed = std::min(maxSpeed, speed * 2.0);
    else if (key == '-')
        speed = std::max(minSpeed, speed * 0.5);
    else
        return false;
    lastActive = now;
    active = true;
    return true;
}

bool ReplayViewer::special(int key, std::uint32_t now)
{
    const std::uint64_t at = shownMs();
    switch (key) {
    case GLUT_KEY_LEFT:
        // Time is unsigned: at 4 s, Left goes to 0 rather than wrapping.
        jumpTo(at > jumpMs ? at - jumpMs : 0, now);
        return true;
    case GLUT_KEY_RIGHT:
        jumpTo(at + jumpMs, now);
        return true;
    case GLUT_KEY_HOME:
        jumpTo(0, now);
        return true;
    case GLUT_KEY_END:
        jumpTo(lengthMs, now);
        return true;
    default:
        return false;
    }
}

std::uint64_t ReplayViewer::momentAt(int x) const
{
    // Worked: x = 400 gives (400 - 24) / 752 = 0.5, half the length; points past either end clamp,
    // and the + 0.5 rounds to the nearest millisecond.
    const double share = (static_cast<double>(x) - barLeft) / (barRight - barLeft);
    return static_cast<std::uint64_t>(std::clamp(share, 0.0, 1.0) * static_cast<double>(lengthMs) + 0.5);
}

void ReplayViewer::mouse(int button, int state, int x, int y, std::uint32_t now)
{
    lastActive = now;
    active = true;
    if (button != GLUT_LEFT_BUTTON)
        return;
    // y counts from the top, so this is the height from the bottom: up to 70 units counts as the
    // bar.
    const bool inBar = Camera::windowSize - y <= barReach;
    if (state == GLUT_DOWN && inBar) {
        dragging = true;
        jumpTo(momentAt(x), now);
    } else if (state == GLUT_UP) {
        dragging = false;
    }
}

void ReplayViewer::motion(int x, int, bool held, std::uint32_t now)
{
    lastActive = now;
    active = true;
    // Only motion with the button held scrubs, and only after the press went down in the bar.
    if (held && dragging)
        jumpTo(momentAt(x), now);
}

float ReplayViewer::barOpacity(std::uint32_t now) const
{
    if (paused || seeker.seeking())
        return 1.0f;
    if (!active)
        return 0.0f;
    // Unsigned subtraction stays right across the wrap of the 32-bit millisecond count. Worked:
    // 3250 ms since gives 1 - 250 / 500 = 0.5.
    const std::uint32_t since = now - lastActive;
    if (since <= barShownMs)
        return 1.0f;
    if (since >= barShownMs + barFadeMs)
        return 0.0f;
    return 1.0f - static_cast<float>(since - barShownMs) / barFadeMs;
}

std::string ReplayViewer::clockText(std::uint64_t ms)
{
    const std::uint64_t seconds = ms / 1000;
    char text[32];
    // Hours appear only from 3600 s: 3723000 ms gives 1:02:03, and 760000 ms gives 12:40.
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60));
    return text;
}

std::string ReplayViewer::barText() const
{
    std::string text = clockText(shownMs()) + " / " + clockText(lengthMs);
    if (speed != 1.0) {
        char pace[40];
        std::snprintf(pace, sizeof pace, "   x%g", speed);
        text += pace;
    }
    if (paused)
        text += "   Paused";
    return text;
}

void ReplayViewer::draw()
{
    const float side = Camera::windowSize;
    Font& font = Font::instance();
    shadowed(side - 14.0f - font.width("Replay") * labelScale, side - 33.0f, labelScale, 0.85f, "Replay");
    if (player.hasDiverged()) {
        const std::string note = "The replay parted from the recording at " + clockText(player.gameMs);
        shadowed(14.0f, side - 100.0f, textScale, 1.0f, note.c_str());
    }
    const float opacity = barOpacity(clock);
    if (opacity <= 0.0f)
        return;

    {
        const FlatOverlay overlay(side);
        // A dark band under the bar and its text, the track, and the part played in white.
        glColor4f(0.0f, 0.0f, 0.0f, 0.45f * opacity);
        FlatOverlay::rectangle(0.0f, 0.0f, side, barTop + 40.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 0.35f * opacity);
        FlatOverlay::rectangle(barLeft, barBottom, barRight, barTop);
        // A zero length shows the bar full; the min keeps a time past the measured length on the
        // track.
        const double share = lengthMs > 0 ? std::min(1.0, static_cast<double>(shownMs()) / lengthMs) : 1.0;
        const float played = barLeft + static_cast<float>(share) * (barRight - barLeft);
        glColor4f(1.0f, 1.0f, 1.0f, opacity);
        FlatOverlay::rectangle(barLeft, barBottom, played, barTop);
        FlatOverlay::rectangle(played - 3.0f, barBottom - 5.0f, played + 3.0f, barTop + 5.0f);
    }

    shadowed(barLeft, barTop + 12.0f, textScale, opacity, barText().c_str());
}
