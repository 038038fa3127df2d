#pragma once

#include <vector>

#include "text/Popup.h"

// Every live popup, in the order they were raised. Finished popups leave the list in the
// update that finishes them, so a finished one is never drawn.
class PopupList {
public:
    // The one list, made empty on the first call and never destroyed.
    static PopupList& instance();

    // Raises a popup at world (x, y) with the text formatted once from format.
    void add(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    // Advances every popup by dt seconds and removes those that have finished.
    void updateAll(float dt);
    // Draws every popup in list order, so later ones lie on top.
    void drawAll() const;

    std::vector<Popup> popups;  // live popups, oldest first

private:
    PopupList() = default;
};
