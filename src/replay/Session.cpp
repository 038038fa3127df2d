#include "replay/Session.h"

#include "app/Input.h"
#include "replay/Recorder.h"
#include "replay/ReplayFormat.h"

void Session::handle(const ReplayEvent& event)
{
    // What a recording cannot hold the game ignores too; what it holds is what the game
    // is handed.
    ReplayEvent e = event;
    if (!ReplayFormat::normalise(e))
        return;
    if (recorder)
        recorder->record(e);
    deliver(e);
}

void Session::frameDone(std::uint32_t ms)
{
    if (recorder)
        recorder->frame(ms);
}

void Session::deliver(const ReplayEvent& e)
{
    Input& input = Input::instance();
    switch (e.kind) {
    case ReplayEvent::Mouse:
        input.onMouse(e.code, e.state, e.x, e.y);
        break;
    case ReplayEvent::Motion:
        input.onMotion(e.x, e.y);
        break;
    case ReplayEvent::PassiveMotion:
        input.onPassiveMotion(e.x, e.y);
        break;
    case ReplayEvent::Key:
        input.onKey(static_cast<unsigned char>(e.code), e.x, e.y);
        break;
    case ReplayEvent::Special:
        input.onSpecial(e.code, e.x, e.y);
        break;
    case ReplayEvent::KeyUp:
    case ReplayEvent::SpecialUp:
        // Key releases change nothing in the game; they are recorded all the same, so that
        // a recording holds what the player did.
        break;
    case ReplayEvent::Entry:
        input.onEntry(e.state);
        break;
    }
}
