#pragma once

#include "online/RemoteNotification.h"

// Brings the player back to the game; nothing to do inside it.
class RemoteNotificationReminder : public RemoteNotification {
public:
    void handle(const std::string&, const std::string&) override { setFinished(true); }
};
