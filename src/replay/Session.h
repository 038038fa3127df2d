#pragma once

#include <cstdint>

#include "replay/ReplayEvent.h"

class Recorder;

// The one way input enters a game being played, for the window, a replay and the tests
// alike: handle records the event (when the game is being recorded), then delivers it to
// Input. A new kind of event is added to ReplayEvent, to the recording's format and to
// deliver here, and nowhere else.
class Session {
public:
    // Records the event, then hands it to Input.
    void handle(const ReplayEvent& event);
    // A frame of ms whole milliseconds has run: the recording takes it.
    void frameDone(std::uint32_t ms);
    // Hands an event to Input, unrecorded.
    static void deliver(const ReplayEvent& event);

    Recorder* recorder = nullptr;  // where the game is being recorded, if it is; not owned
};
