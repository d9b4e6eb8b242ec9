#pragma once

#include "progress/notification/NotificationInfo.h"

// A notification whose message is the format of three values; only the log file makes them.
class NotificationInfo4 : public NotificationInfo {
public:
    NotificationInfo4() : NotificationInfo(3) { }

    std::string getTypeName() const override { return "Notification4"; }
};
