#pragma once

#include <cstdint>
#include <string>

class LogicReactionInfo;

// What the result page hands to the social layer: a discovered element, the score of
// opened elements and the share box of a reaction. The social layer installs the real
// answers; the defaults log that sharing is not available on this host and share nothing.
class ReactionSharing {
public:
    virtual ~ReactionSharing() = default;

    // The installed sharing, or the defaults; never null.
    static ReactionSharing& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(ReactionSharing* sharing);

    // SocialShareHelper::postDiscoveredElement.
    virtual void postDiscoveredElement(const std::string& name);
    // SocialShareHelper::postScore with the number of distinct opened elements.
    virtual void postScore(std::uint32_t opened);
    // MessageBoxShareReaction: the share box for the reaction, on the network when one is named.
    virtual void shareReaction(const LogicReactionInfo& reaction, const std::string& network);
};
