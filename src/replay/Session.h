#pragma once

#include <cstdint>

#include "replay/ReplayEvent.h"

class Recorder;

// The one way input enters a game being played, for the window, a replay and the tests
// alike: handle normalises the event as a recording holds it, records it (when the game is
// being recorded), then delivers that same event to Input. docs/architecture.md lists the
// places a new kind of event is added.
class Session {
public:
    // Normalises the event (ReplayFormat::normalise), records it, then hands it to Input;
    // an event the game cannot tell from nothing is dropped.
    void handle(const ReplayEvent& event);
    // A frame of ms whole milliseconds has run: the recording takes it.
    void frameDone(std::uint32_t ms);
    // Hands an event to Input, unrecorded.
    static void deliver(const ReplayEvent& event);

    Recorder* recorder = nullptr;  // where the game is being recorded, if it is; not owned
};
