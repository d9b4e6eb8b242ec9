/*
 * Refuses each request at once: a callback, when given, runs before the call that received it
 * returns.
 */
#include "linux/HostTwitter.h"

namespace host {

bool HostTwitter::hasAccountStore()
{
    m_notice.log();
    return false;
}

void HostTwitter::requestAccess(AccessRequest, AccessCallback callback)
{
    m_notice.log();
    if (callback)
        callback(false, "");
}

void HostTwitter::lookupFriendship(const std::string&, const std::string&, AnswerCallback callback)
{
    // The empty optional says that no answer was obtained, which differs from a negative one.
    m_notice.log();
    if (callback)
        callback(std::nullopt, "");
}

void HostTwitter::showTweetSheet(const std::string&, const std::string&, SheetCallback callback)
{
    m_notice.log();
    if (callback)
        callback(0);
}

} // namespace host
