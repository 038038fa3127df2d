#include "replay/Session.h"

#include "app/Input.h"
#include "replay/Recorder.h"

void Session::handle(const ReplayEvent& event)
{
    if (recorder)
        recorder->record(event);
    deliver(event);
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
        input.onOtherKey(e.code, e.x, e.y);
        break;
    case ReplayEvent::Entry:
        input.onEntry(e.state);
        break;
    }
}
