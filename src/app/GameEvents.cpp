/*
 * Hands the queued world events to the frame as a batch, emptying the queue.
 */
#include "app/GameEvents.h"

#include <utility>

GameEvents& GameEvents::instance()
{
    static GameEvents* events = new GameEvents();
    return *events;
}

std::vector<GameEvents::Event> GameEvents::take()
{
    std::vector<Event> taken;
    taken.swap(queue);
    return taken;
}
