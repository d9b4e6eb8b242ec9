/*
 * Drives the two sides of the landscape play field, side 0 on the left and side 1 on the right.
 * Each side has a pane and a pair of group panels, read here through copies taken at the start of
 * a call. Opening works either directly for both sides or in steps that a caller repeats until one
 * reports true. A hint opens both groups and then queues the request that combines the pair.
 */
#include "play/landscape/GroupLandscapeGameWidget.h"

#include "play/groups/BaseGroupLandscapeWidgetElements.h"
#include "play/groups/GroupLandscapeWidgetGroups.h"
#include "play/pictures/ElementImage.h"

#include <utility>

bool GroupLandscapeGameWidget::areAllGroupsClosed()
{
    const auto panes = copyPanes();
    const auto panels = copyGroupPanels();
    for (const auto& [side, controller] : panes) {
        // An empty pane name and "game" both count as closed, so a side showing "hint1" makes the
        // answer false even with no group panel visible.
        if (controller != nullptr && !controller->getCurrentPane().empty() && controller->getCurrentPane() != "game")
            return false;
        auto found = panels.find(side);
        if (found != panels.end() && found->second.second != nullptr && found->second.second->isVisible())
            return false;
    }
    return true;
}

void GroupLandscapeGameWidget::openGroupPair(const std::string& left, const std::string& right, bool instant)
{
    switchGroup(0, left, instant);
    switchGroup(1, right, instant);
}

// Makes at most one change per call: pane back to "game", then the wrong group closed, then the
// asked one opened. From pane "hint1" with group A open and B asked, three calls make changes and
// a fourth returns true, provided each change has taken effect by the next call.
bool GroupLandscapeGameWidget::showGroupStep(int side, const std::string& group, bool instant)
{
    const auto panes = copyPanes();
    const auto panels = copyGroupPanels();
    auto controller = panes.find(side);
    if (controller != panes.end() && controller->second != nullptr && controller->second->getCurrentPane() != "game") {
        changePane(side, "game", "crossfade2");
        return false;
    }
    auto found = panels.find(side);
    const PanelPair pair = found != panels.end() ? found->second : PanelPair(nullptr, nullptr);
    const std::string open =
        pair.second != nullptr && pair.second->isVisible() ? pair.second->getGroupName() : std::string();
    if (open == group)
        return true;
    if (open.empty()) {
        openGroup(pair.first, group, instant);
        return false;
    }
    // The open group closes under its own name; a later step opens the asked one.
    closeGroup(pair.second, open, instant);
    return false;
}

void GroupLandscapeGameWidget::playHintPair(const std::string& name1, const std::string& group1,
                                            const std::string& name2, const std::string& group2,
                                            std::function<void()> combined)
{
    clearSelection();
    showGroupAnimated(0, group1, name1);
    showGroupAnimated(1, group2, name2);
    PaneRequest request;
    request.combine = true;
    request.elementLeft = name1;
    request.elementRight = name2;
    request.combined = std::move(combined);
    queueRequest(request);
}

std::unique_ptr<ElementImage> GroupLandscapeGameWidget::createDragPicture(const Game::ElementInfo* element,
                                                                          const std::string& name)
{
    // Without an element the picture is still built, from the name alone, so the result is never
    // null.
    if (element == nullptr)
        return std::make_unique<ElementImage>("", name);
    return std::make_unique<ElementImage>(element, name);
}
