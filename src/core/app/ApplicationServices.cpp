/*
 * Fallbacks for the four requests that must not fail silently: each logs a warning and returns,
 * changing no state and giving the caller no failure result.
 */
#include "core/app/ApplicationServices.h"

#include "core/text/OfUtils.h"

void ApplicationServices::buyInApp(const std::string& productId)
{
    ofLog(OF_WARNING, "Purchase of \"%s\" not started: in-app purchases are not available on this host",
          productId.c_str());
}

void ApplicationServices::restorePurchases()
{
    ofLog(OF_WARNING, "Purchases not restored: in-app purchases are not available on this host");
}

void ApplicationServices::connectSocial(const std::string& network)
{
    ofLog(OF_WARNING, "Cannot connect to \"%s\": social sharing is not available on this host", network.c_str());
}

// The prompt text stays unnamed because nobody is asked here; on = false logs "not turned off".
void ApplicationServices::askEnableRemoteNotifications(bool on, const std::string&)
{
    ofLog(OF_WARNING, "Push notifications not turned %s: they are not available on this host", on ? "on" : "off");
}
