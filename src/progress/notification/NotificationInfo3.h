#pragma once

#include "progress/notification/NotificationInfo.h"

#include <string>
#include <utility>

// A notification whose message is the format of two values (a present: its title and name).
class NotificationInfo3 : public NotificationInfo {
public:
    NotificationInfo3() : NotificationInfo(2) { }
    NotificationInfo3(std::string message, std::string value1, std::string value2, std::string icon,
                      std::string clickCmd, std::string clickParam, std::string clickHandler)
        : NotificationInfo(std::move(message), {std::move(value1), std::move(value2)}, std::move(icon),
                           std::move(clickCmd), std::move(clickParam), std::move(clickHandler))
    {
    }

    std::string getTypeName() const override { return "Notification3"; }
};
