/*
 * Empties a notification row for refilling; the numbered slots stay, only their children go.
 */
#include "progress/log/NotificationLogItem.h"

#include <string>

void NotificationLogItem::clear()
{
    for (int n = 1; n <= kClearedSlots; ++n)
        if (Widget* slot = findChild(std::to_string(n), false))
            slot->removeAllChildren();
    m_info = NotificationInfo();
}
