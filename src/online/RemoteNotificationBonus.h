#pragma once

#include "core/device/DialogDelegate.h"
#include "online/RemoteNotification.h"

// A pack of goods granted through the bonus hub's reward box. It stays the box's delegate,
// so it counts as finished only once that box has closed (or when no box was shown).
class RemoteNotificationBonus : public RemoteNotification, public DialogDelegate {
public:
    static constexpr char kStatName[] = "remote_notification_bonus";

    void handle(const std::string& origin, const std::string& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
};
