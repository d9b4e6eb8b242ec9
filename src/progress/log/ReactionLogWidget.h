#pragma once

#include "progress/log/BaseReactionLogWidget.h"

// The log of the play screens ("ReactionLogWidget"): reaction rows are ReactionLogItem
// buttons without press effects; tapping one offers it for sharing.
class ReactionLogWidget : public BaseReactionLogWidget {
public:
    ReactionLogWidget() = default;
    ~ReactionLogWidget() override = default;

    void onItemClicked(Widget* item) override;
    void addReactionRow(const LogicReactionInfo* reaction) override;
    void setupRow(BaseReactionLogItem* row, const LogicReactionInfo& reaction) override;
};
