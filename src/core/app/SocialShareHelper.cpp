/*
 * Keeps one process-wide pointer to the share helper in use and falls back to a function-local
 * object whose posts fail at once.
 */
#include "core/app/SocialShareHelper.h"

#include "core/text/OfUtils.h"

namespace {

SocialShareHelper* g_installed = nullptr;

} // namespace

SocialShareHelper& SocialShareHelper::instance()
{
    static SocialShareHelper host;
    return g_installed != nullptr ? *g_installed : host;
}

void SocialShareHelper::setInstance(SocialShareHelper* helper)
{
    g_installed = helper;
}

void SocialShareHelper::perform(const ShareInfo& info, Completion done)
{
    ofLog(OF_WARNING, "Post to \"%s\" not sent: social sharing is not available on this host", info.network.c_str());
    // An empty callback is allowed; calling one would throw.
    if (done)
        done(false);
}
