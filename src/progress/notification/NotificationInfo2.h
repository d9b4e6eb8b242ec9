#pragma once

#include "progress/notification/NotificationInfo.h"

#include <string>
#include <utility>

// A notification whose message is the format of one value (a game unlocked: its name).
class NotificationInfo2 : public NotificationInfo {
public:
    NotificationInfo2() : NotificationInfo(1) { }
    NotificationInfo2(std::string message, std::string value1, std::string icon, std::string clickCmd,
                      std::string clickParam, std::string clickHandler)
        : NotificationInfo(std::move(message), {std::move(value1)}, std::move(icon), std::move(clickCmd),
                           std::move(clickParam), std::move(clickHandler))
    {
    }

    std::string getTypeName() const override { return "Notification2"; }
};
