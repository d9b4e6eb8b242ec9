/*
 * Pairs the artifact's required elements with the cells under "groups" by position and fills each
 * cell with a tile of that element's group. Activation and deactivation find the cells anew
 * through the screen, so no widget pointer is kept between calls.
 */
#include "artifacts/GroupHintControl.h"

#include "artifacts/IArtifactsLayout.h"
#include "play/groups/GroupImage.h"

#include <memory>

Widget* GroupHintControl::groupCells() const
{
    Widget* layout = screen()->getLayoutWidget();
    return layout != nullptr ? layout->findChild("groups", true) : nullptr;
}

void GroupHintControl::activate()
{
    Widget* groups = groupCells();
    if (groups == nullptr)
        return;
    const std::vector<Game::ElementInfo*> required = requiredElementRecords(screen()->getArtifact());
    const std::vector<Widget*> cells = groups->getChildren();
    std::size_t placed = 0;
    // Stops at the shorter list: 5 required elements and 4 cells give 4 tiles.
    for (std::size_t i = 0; i < required.size() && i < cells.size(); ++i) {
        Widget* cell = cells[i];
        // Clears the tile of an earlier activation, which would otherwise stay under the new one.
        cell->removeAllChildren();
        const std::string& group = required[i]->getGroup();
        auto tile = std::make_unique<GroupImage>(group, group);
        tile->setBadgeCount(0);
        tile->setRect(ofRectangle(0.0f, 0.0f, cell->getBounds().width, cell->getBounds().height));
        tile->onShow();
        cell->addOwnedChild(std::move(tile), 0);
        ++placed;
    }
    // A hint that showed nothing (no artifact, no cells) costs nothing.
    if (placed > 0)
        spendOne();
}

void GroupHintControl::deactivate()
{
    // Empties the cells but leaves the cells themselves in place for the next activation.
    if (Widget* groups = groupCells())
        for (Widget* cell : groups->getChildren())
            cell->removeAllChildren();
}
