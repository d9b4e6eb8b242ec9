/*
 * Gives the factory a short and a long name for each of the three kinds of push notification.
 */
#include "online/RemoteNotification.h"

#include "core/app/FactoryRegistry.h"
#include "online/RemoteNotificationBonus.h"
#include "online/RemoteNotificationNews.h"
#include "online/RemoteNotificationReminder.h"

void registerRemoteNotificationTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    // The manager appends the payload's kind to "remote_notification_", so "b" and "bonus" must
    // both be registered to make the same class.
    registry.registerType<RemoteNotificationBonus>("remote_notification_b");
    registry.registerType<RemoteNotificationBonus>("remote_notification_bonus");
    registry.registerType<RemoteNotificationNews>("remote_notification_n");
    registry.registerType<RemoteNotificationNews>("remote_notification_news");
    registry.registerType<RemoteNotificationReminder>("remote_notification_r");
    registry.registerType<RemoteNotificationReminder>("remote_notification_reminder");
}
