/*
 * Fills in a missing message from the alert text, so that the notification kinds need not know the
 * platform part. Each check that fails returns the payload as it came.
 */
#include "online/RemoteNotificationPayload.h"

#include "core/json/Json.h"

std::string parseRemoteNotification(const std::string& payload)
{
    Json json(payload);
    const JsonRef aps = json.get("aps");
    const JsonRef vimble = json.get("vimble");
    if (!aps.isObject() || !vimble.isObject())
        return payload;
    const std::string alert = aps.get("alert").toString();
    const JsonRef id = vimble.get("id");
    if (alert.empty() || id.isNullValue())
        return payload;
    // The platform's preparation looks at the short key first.
    JsonRef params = vimble.get("p");
    if (params.isNull())
        params = vimble.get("params");
    if (!params.isObject())
        return payload;

    const std::string kind = id.toString();
    // For kind "n" with the alert "Hi" and empty parameters, "message" is added and set to "Hi".
    // Kinds other than bonus and news are only rewritten.
    JsonRef message;
    if (kind == "b" || kind == "bonus") {
        message = params.get("message");
    } else if (kind == "n" || kind == "news") {
        message = params.get("message");
        if (message.isNull())
            message = params.get("m");
    } else {
        return json.toString();
    }
    if (message.isNull())
        message = params.add("message", JsonType::String);
    // A message that is present but empty is filled as well.
    if (message.toString().empty())
        message.setString(alert);
    // The edits went through references into json, so writing it out includes them.
    return json.toString();
}
