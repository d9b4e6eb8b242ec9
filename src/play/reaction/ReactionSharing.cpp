/*
 * Keeps one pointer to the installed sharing, which instance() reads again on each call, so a swap
 * takes effect at once. The default's log line adds " on " only for a named network.
 */
#include "play/reaction/ReactionSharing.h"

#include "core/text/OfUtils.h"

namespace {

ReactionSharing* g_installed = nullptr;

} // namespace

ReactionSharing& ReactionSharing::instance()
{
    static ReactionSharing defaults;
    return g_installed != nullptr ? *g_installed : defaults;
}

void ReactionSharing::setInstance(ReactionSharing* sharing)
{
    g_installed = sharing;
}

void ReactionSharing::shareReaction(const LogicReactionInfo&, const std::string& network)
{
    ofLog(OF_NOTICE, "sharing a reaction%s%s: not available on this host", network.empty() ? "" : " on ",
          network.c_str());
}
