/*
 * Creates the reaction rows for the log and routes their taps: each row gets this widget as its
 * delegate, and the tapped row's stored reaction goes to shareReaction().
 */
#include "progress/log/ReactionLogWidget.h"

#include "progress/log/ReactionLogItem.h"

#include <memory>

void ReactionLogWidget::onItemClicked(Widget* item)
{
    if (const auto* row = dynamic_cast<ReactionLogItem*>(item))
        shareReaction(row->getReaction());
}

void ReactionLogWidget::addReactionRow(const LogicReactionInfo* reaction)
{
    if (reaction == nullptr)
        return;
    auto row = std::make_unique<ReactionLogItem>();
    row->setXmlFile(getReactionRowFile());
    // Loaded before setupRow(), because setReaction() looks for slots that come from the row file.
    row->loadPendingXml();
    row->setEffectsEnabled(false);
    setupRow(row.get(), *reaction);
    addRow(std::move(row));
}

void ReactionLogWidget::setupRow(BaseReactionLogItem* row, const LogicReactionInfo& reaction)
{
    if (row == nullptr)
        return;
    row->setReaction(reaction);
    row->setDelegate(this);
}
