#include "linux/HostTwitter.h"

#include "core/text/OfUtils.h"

namespace host {

void HostTwitter::logAbsent()
{
    if (m_logged)
        return;
    m_logged = true;
    ofLog(OF_NOTICE, "Twitter is not available on this host");
}

bool HostTwitter::hasAccountStore()
{
    logAbsent();
    return false;
}

void HostTwitter::requestAccess(AccessRequest, AccessCallback callback)
{
    logAbsent();
    if (callback)
        callback(false, "");
}

void HostTwitter::lookupFriendship(const std::string&, const std::string&, AnswerCallback callback)
{
    logAbsent();
    if (callback)
        callback(std::nullopt, "");
}

void HostTwitter::showTweetSheet(const std::string&, const std::string&, SheetCallback callback)
{
    logAbsent();
    if (callback)
        callback(0);
}

} // namespace host
