#pragma once

#include <cstdint>
#include <string>

class LogicReactionInfo;

// The share box of a reaction, as the result page opens it. Until the box is built the
// default logs that it is not available and shares nothing.
class ReactionSharing {
public:
    virtual ~ReactionSharing() = default;

    // The installed sharing, or the defaults; never null.
    static ReactionSharing& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(ReactionSharing* sharing);

    // MessageBoxShareReaction: the share box for the reaction, on the network when one is named.
    virtual void shareReaction(const LogicReactionInfo& reaction, const std::string& network);
};
