/*
 * Holds the live popups in one vector: add formats a message once and appends it, updateAll
 * advances each and drops finished ones, and drawAll draws the rest oldest first.
 */
#include "text/PopupList.h"

#include <algorithm>
#include <cstdarg>

PopupList& PopupList::instance()
{
    static PopupList* list = new PopupList;
    return *list;
}

void PopupList::add(float x, float y, const char* format, ...)
{
    Popup popup;
    va_list args;
    va_start(args, format);
    // A text longer than 255 characters is cut, and the popup keeps its own copy of it.
    formatText(popup.text, format, args);
    va_end(args);
    popup.x = x;
    popup.y = y;
    popups.push_back(popup);
}

void PopupList::updateAll(float dt)
{
    for (Popup& popup : popups)
        popup.update(dt);
    // Removing after the walk updates each popup once and keeps the others in order.
    popups.erase(std::remove_if(popups.begin(), popups.end(),
                                [](const Popup& popup) { return popup.phase == Popup::Done; }),
                 popups.end());
}

void PopupList::drawAll() const
{
    for (const Popup& popup : popups)
        popup.draw();
}
