/*
 * Turns the answer to the player id request into a stored setting and an event, then destroys
 * itself. Only an id that passes the reader's check is stored as it came.
 */
#include "online/FBUserIdSaver.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "online/FaceBookHandler.h"
#include "online/FacebookGraphAnswers.h"
#include "online/ofxHttpResponse.h"

#include <optional>

void FBUserIdSaver::newResponse(const ofxHttpResponse& response)
{
    if (response.status != 200) {
        postFailure(kEventSocialNetIdReceivedFail);
    } else {
        // A missing or malformed id leaves the player without an identity rather than a
        // wrong one: nothing may act for them under it.
        const std::optional<std::string> id = graph::userId(response.responseBody);
        // The setting is written even without an id, as an empty string, so the id of an earlier
        // player does not stay behind.
        if (Config* config = Application::currentConfig())
            config->setString(cfg::kSocialNetFaceBookUser, id.value_or(std::string()));
        if (id) {
            postSuccess(kEventSocialNetIdReceivedSuccess);
        } else {
            ofLog(OF_ERROR, "Facebook: the /me answer holds no id of 1 to 64 letters or digits; none is stored");
            postFailure(kEventSocialNetIdReceivedFail);
        }
    }
    // The object was made with new for this answer; no member may be touched after this.
    delete this;
}

void FBUserIdSaver::newError(const ofxHttpResponse&)
{
    postFailure(kEventSocialNetIdReceivedFail);
    delete this;
}

// Virtual, and used by FBExtendListener as well with its own event names.
void FBUserIdSaver::postSuccess(const std::string& event)
{
    FaceBookHandler::postEvent(event);
}

void FBUserIdSaver::postFailure(const std::string& event)
{
    FaceBookHandler::postEvent(event);
}
