#pragma once

#include <vector>

// What the world tells the frame: a sound to play, a message to raise. The building rules
// queue them as they happen; the window's frame takes them at once and turns them into
// sound and popups, so the world never calls up into sound or text. Nobody takes them in
// a replay without a window: each step drops what was left.
class GameEvents {
public:
    struct Event {
        enum Kind {
            Squeak,  // a ball was picked up
            Win,     // a new node went above the tower's height: a popup and a win sound
        };
        Kind kind = Squeak;
        int sample = 0;   // the sound bank's sample to play
        float x = 0.0f;   // Win: where the new node went, world meters
        float y = 0.0f;
    };

    static GameEvents& instance();

    void push(const Event& event) { queue.push_back(event); }
    // Hands over every event queued since the last take, oldest first.
    std::vector<Event> take();
    void clear() { queue.clear(); }

    std::vector<Event> queue;  // oldest first

private:
    GameEvents() = default;
};
