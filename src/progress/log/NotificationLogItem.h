#pragma once

#include "progress/notification/NotificationInfo.h"
#include "render/widgets/Widget.h"

// A notification row of the reaction log: "clicker" carries the notification's click
// command, "1" shows its icon and "2" its text. Holds its own copy of the notification.
class NotificationLogItem : public Widget {
public:
    static constexpr int kClearedSlots = 5;

    NotificationLogItem() = default;
    explicit NotificationLogItem(const NotificationInfo& info) : m_info(info) { }
    ~NotificationLogItem() override = default;

    // Removes the children of the direct children "1" to "5" and forgets the notification.
    void clear();
    void setNotification(const NotificationInfo& info) { m_info = info; }
    const NotificationInfo& getNotification() const { return m_info; }

private:
    NotificationInfo m_info;
};
