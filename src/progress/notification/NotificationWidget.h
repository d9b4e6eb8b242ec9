#pragma once

#include "core/events/EventListener.h"
#include "progress/notification/NotificationInfo.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <optional>
#include <string>

// The popup that announces each new in-game notification once: it takes the oldest
// unshown entry of the notification log, fills "msg", "icon" and the click command of
// "clicker", posts "show_achi" for the layout's animation, plays "notification_appear" and
// half a second later marks the entry shown. The next one comes after
// "event_achievement_animation_end", never while a dialog is up and not before the screen
// has posted "e_notification_can_show".
class NotificationWidget : public Widget, public EventListener {
public:
    static constexpr float kMarkDelaySeconds = 0.5f;

    ~NotificationWidget() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    // Never consumes an event.
    bool processEvent(Event* event) override;

    void tryShowNext();

    // The entry on display; null when free.
    NotificationInfo* getCurrent() const { return m_current; }
    bool isBlockedByDialog() const { return m_blockedByDialog; }
    bool mayShow() const { return m_mayShow; }
    bool isMarkPending() const { return m_markPending; }

private:
    void fill(const NotificationInfo& info);
    void releaseIcon();
    // The log deleted entries since the current one was taken: it is forgotten unmarked.
    void forgetDeletedEntry();

    NotificationInfo* m_current = nullptr; // owned by the notification log
    bool m_blockedByDialog = false;
    bool m_mayShow = false;
    bool m_markPending = false;
    float m_countdown = 0.0f;
    // What the popup holds of its entry, so it never reads one the log has deleted.
    std::uint64_t m_generation = 0;
    std::optional<std::string> m_heldIcon;
    // Where the popup waits between showings, as laid out; a screen left in the middle of a
    // showing puts it back there, or it would stay in view, its entry and icon gone.
    std::optional<ofPoint> m_waitingPlace;
};
