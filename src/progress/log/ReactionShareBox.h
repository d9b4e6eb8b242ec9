#pragma once

#include <string>

class LogicReactionInfo;

// The box that offers to share one reaction on a social network (MessageBoxShareReaction);
// the online services build it. The reaction log keeps one from the first sharing tap on.
class ReactionShareBox {
public:
    virtual ~ReactionShareBox() = default;

    // The reaction shown in the box's own row.
    virtual void setReactionItem(const LogicReactionInfo& reaction) = 0;
    // The network picked in advance; "" lets the player choose.
    virtual void setNetwork(const std::string& network) = 0;
};
