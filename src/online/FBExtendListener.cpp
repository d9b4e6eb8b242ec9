/*
 * Stores the token from a successful exchange and posts an event for the outcome, then destroys
 * itself.
 */
#include "online/FBExtendListener.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "online/FacebookGraphAnswers.h"
#include "online/ofxHttpResponse.h"

void FBExtendListener::newResponse(const ofxHttpResponse& response)
{
    if (response.status == 200) {
        const std::string token = graph::exchangedToken(response.responseBody);
        Config* config = Application::currentConfig();
        // An empty token is not stored: an empty setting means signed out, so writing one would
        // end the login the player still has.
        if (!token.empty() && config != nullptr)
            config->setString(cfg::kSocialNetFaceBookToken, token);
        postSuccess("event_social_net_extension_success");
    } else {
        postFailure("event_social_net_extension_fail");
    }
    delete this;
}

void FBExtendListener::newError(const ofxHttpResponse&)
{
    postFailure("event_social_net_extension_fail");
    delete this;
}
