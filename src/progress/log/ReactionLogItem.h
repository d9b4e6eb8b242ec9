#pragma once

#include "progress/log/BaseReactionLogItem.h"

// The reaction row of the play screens' log: the element pictures of the atlas, sources
// first, each in the slot of its number; the row ends at the last result slot filled.
class ReactionLogItem : public BaseReactionLogItem {
public:
    static constexpr int kClearedSlots = 5;

    using BaseReactionLogItem::BaseReactionLogItem;
    ~ReactionLogItem() override = default;

    void setReaction(const LogicReactionInfo& reaction) override;
    void addElementImage(Widget* slot, const std::string& elementName) override;
    // Removes the pictures of the direct children "1" to "5" and forgets the reaction.
    void clear();
};
