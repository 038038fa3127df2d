#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "physics/Mass.h"
#include "physics/Spring.h"
#include "physics/WorkMeter.h"

// An owning list of tower elements (masses or springs) in insertion order, with the
// display list that every element it takes is drawn with. Operations that only make
// sense for one kind of element are only instantiated for that kind.
//
// The list deletes what it holds when it goes, at process exit for the game's lists, so
// that a leak checker sees only what was really lost.
template <class T>
class EntityList {
public:
    EntityList() = default;
    EntityList(const EntityList&) = delete;
    EntityList& operator=(const EntityList&) = delete;
    ~EntityList() { clear(); }

    // The nearest and the second-nearest mass of a search; either may be null.
    struct NearestPair {
        Mass* nearest = nullptr;
        Mass* second = nullptr;
    };

    // Gives the element the list's sprite and appends it; the list owns it from now on.
    void add(T* element);
    int count() const { return static_cast<int>(elements.size()); }
    // Draws every element in order inside the sprite drawing state.
    void drawAll();
    // Builds the list's sprite from its picture (masses: shiny ball, springs: strand) and
    // gives it to the elements already in the list.
    void loadSprite();

    // Masses: zero every force accumulator.
    void clearForces();
    // Masses: integrate, ground contact, tower height and the height marker's target.
    void update(float dt);
    // Masses: the two nearest active masses to (px, py) by squared distance.
    NearestPair nearestTwo(float px, float py) const;

    // Springs: every spring adds its force to its ends.
    void updateAll(float dt);
    // Springs: refreshes the cached geometry of every spring that is not hidden, as
    // drawing does.
    void measureAll();
    // Springs: true if an active spring joins a and b in either direction.
    bool linked(const Mass* a, const Mass* b) const;
    // Springs: writes up to max masses joined to m by active springs; returns how many.
    int neighbours(const Mass* m, Mass** out, int max) const;
    // Springs: deletes the first entry equal to the pointer, keeping the others' order.
    void remove(T* element);
    // Deletes every element: an empty list, as at the start of a game.
    void clear();

    std::vector<T*> elements;  // owned, in insertion order
    int sprite = 0;            // display list given to every element on insertion
    float height = 0.0f;       // masses: greatest centre y after the last step, meters
    float topX = 0.0f;         // masses: the tallest mass after the last step that had one,
    float topY = 0.0f;         // meters; what the height marker points at
    float best = 0.0f;         // masses: the greatest height after any step since the list was emptied,
                               // meters: the game's best, the record a recording's end holds
};

extern EntityList<Mass> towerMasses;
extern EntityList<Spring> towerSprings;

// Defined once, in the sources, for the one kind of list that has them.
template <> void EntityList<Mass>::update(float dt);
template <> EntityList<Mass>::NearestPair EntityList<Mass>::nearestTwo(float px, float py) const;
template <> void EntityList<Mass>::loadSprite();
template <> void EntityList<Spring>::loadSprite();
template <> void EntityList<Mass>::drawAll();
template <> void EntityList<Spring>::drawAll();

template <class T>
void EntityList<T>::add(T* element)
{
    if constexpr (std::is_base_of_v<Mass, T>)
        element->setSprite(sprite);
    else
        element->sprite = sprite;
    elements.push_back(element);
}

template <class T>
void EntityList<T>::clearForces()
{
    WorkMeter::add(elements.size());
    for (T* m : elements) {
        m->forceX = 0.0f;
        m->forceY = 0.0f;
    }
}

template <class T>
void EntityList<T>::updateAll(float dt)
{
    WorkMeter::add(elements.size());
    for (T* s : elements)
        s->update(dt);
}

template <class T>
void EntityList<T>::measureAll()
{
    WorkMeter::add(elements.size());
    for (T* s : elements)
        s->refresh();
}

template <class T>
bool EntityList<T>::linked(const Mass* a, const Mass* b) const
{
    std::size_t looked = 0;
    bool found = false;
    for (const T* s : elements) {
        ++looked;
        if (s->active && ((s->endA == a && s->endB == b) || (s->endA == b && s->endB == a))) {
            found = true;
            break;
        }
    }
    WorkMeter::add(looked);
    return found;
}

template <class T>
int EntityList<T>::neighbours(const Mass* m, Mass** out, int max) const
{
    int found = 0;
    std::size_t looked = 0;
    for (const T* s : elements) {
        if (found >= max)
            break;
        ++looked;
        if (!s->active)
            continue;
        if (s->endA == m)
            out[found++] = s->endB;
        else if (s->endB == m)
            out[found++] = s->endA;
    }
    WorkMeter::add(looked);
    return found;
}

template <class T>
void EntityList<T>::clear()
{
    for (T* element : elements)
        delete element;
    elements.clear();
    height = 0.0f;
    topX = 0.0f;
    topY = 0.0f;
    best = 0.0f;
}

template <class T>
void EntityList<T>::remove(T* element)
{
    auto it = std::find(elements.begin(), elements.end(), element);
    WorkMeter::add(elements.size());
    if (it == elements.end())
        return;
    delete *it;
    elements.erase(it);
}
