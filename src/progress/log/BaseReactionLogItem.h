#pragma once

#include "game/LogicReactionInfo.h"
#include "render/widgets/ZButton.h"

#include <string>

// A row of the reaction log: a button holding its own copy of one reaction, with slots
// "1", "2", ... for the pictures of its sources and then its results.
class BaseReactionLogItem : public ZButton {
public:
    using ZButton::ZButton;
    ~BaseReactionLogItem() override = default;

    virtual void setReaction(const LogicReactionInfo& reaction) = 0;
    // Puts the element's picture into the slot; nothing without a slot.
    virtual void addElementImage(Widget* slot, const std::string& elementName) = 0;

    const LogicReactionInfo& getReaction() const { return m_reaction; }

protected:
    LogicReactionInfo m_reaction;
};
