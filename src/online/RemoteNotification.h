#pragma once

#include "core/app/FactoryObject.h"

#include <string>

// One kind of push notification, made by the factory under "remote_notification_" + its
// kind. The manager keeps the one being handled until it reports itself finished.
class RemoteNotification : public im::FactoryObject {
public:
    ~RemoteNotification() override = default;

    // origin: "launched" or "received"; params: the kind's parameters as JSON text.
    virtual void handle(const std::string& origin, const std::string& params) = 0;

    bool isFinished() const { return m_finished; }
    void setFinished(bool finished) { m_finished = finished; }

private:
    bool m_finished = false;
};

// The six factory names of the three kinds.
void registerRemoteNotificationTypes();
