/*
 * Fills the open group's panel with the group's tile and one picture per element, and finds which
 * of those pictures a dragged widget covers. A layout pass rebuilds the contents only when a
 * rebuild request is pending; otherwise it ends after the plain widget layout. The tile is handed
 * to the base as the close button and the pictures as created widgets, and the overlap search
 * reads that same list of created widgets back.
 */
#include "play/groups/GroupLandscapeWidgetElements.h"

#include "play/groups/GroupImage.h"
#include "play/groups/GroupPanelOwner.h"
#include "play/pictures/ElementImage.h"
#include "render/widgets/ZImage.h"

#include <algorithm>
#include <memory>

void GroupLandscapeWidgetElements::arrangeChildren()
{
    Widget::arrangeChildren();
    if (!takeRebuildRequest())
        return;
    clearCreatedWidgets();
    const std::string group = getGroupName();
    const ElementList elements = getElements();

    if (Widget* holder = findPlaceholder()) {
        holder->setRect(holder->getOriginalRect());
        auto tile = std::make_unique<GroupImage>(group, "group");
        tile->onShow();
        holder->addChild(tile.get(), 0, true);
        tile->setRect(holder->getBounds());
        tile->setDelegate(this);
        // The holder was given a bare pointer, while ownership goes to the base here. This has to
        // come last, because the move empties tile.
        setCloseButton(std::move(tile));
    }
    loadSketch();
    if (Widget* frame = findFrame()) {
        frame->setRect(frame->getOriginalRect());
        if (frame->getRect().width == 0.0f)
            frame->fitToChildren(false);
    }

    if (Widget* places = findChild("elements_placeholder", true)) {
        const auto* blank = dynamic_cast<const ZImage*>(findChild("empty", true));
        for (std::size_t i = 0; i < elements.size(); ++i) {
            // Places are looked up by number and the first missing one ends the loop: with places
            // 0 to 5, a group of eight elements shows its first six.
            Widget* place = places->findChild(std::to_string(i), true);
            if (place == nullptr)
                break;
            const Game::ElementInfo* record = elements[i];
            std::unique_ptr<Widget> picture;
            if (record->hasCount()) {
                auto element = std::make_unique<ElementImage>(record, record->getName() + std::to_string(i));
                element->update(ZTime());
                element->fitToChildren(false);
                element->setDelegate(getOwner());
                picture = std::move(element);
            } else {
                auto empty = std::make_unique<ZImage>("empty" + std::to_string(i));
                empty->setAutoSize(true);
                if (blank != nullptr)
                    empty->setImagePath(blank->getImagePath());
                picture = std::move(empty);
            }
            picture->onShow();
            picture->onActivate();
            place->addChild(picture.get(), 0, true);
            picture->setPosition(0.0f, 0.0f);
            // One side too large is enough: a 120 by 40 picture in a 100 by 100 place takes the
            // full 100 by 100.
            const ofRectangle& bounds = place->getBounds();
            // Large pictures shrink to the place; small ones keep their size.
            if (picture->getRect().width > bounds.width || picture->getRect().height > bounds.height)
                picture->setRect(bounds);
            addCreatedWidget(std::move(picture));
        }
    }
    markBuilt();
}

BaseElementImage* GroupLandscapeWidgetElements::findOverlappedElement(Widget* dragged, float* share)
{
    // Zeroed before the early return, so the caller gets a defined share even when there is
    // nothing to compare.
    if (share != nullptr)
        *share = 0.0f;
    Widget* places = findChild("elements_placeholder", true);
    if (dragged == nullptr || places == nullptr)
        return nullptr;
    std::vector<Widget*> shown;
    // The cast drops the blanks, which are plain ZImage objects, so each candidate handed on is an
    // element picture.
    for (Widget* widget : getCreatedWidgets())
        if (auto* picture = dynamic_cast<ElementImage*>(widget); picture != nullptr && !picture->isHidden())
            shown.push_back(picture);
    return static_cast<BaseElementImage*>(BaseElementImage::mostOverlapped(*places, *dragged, shown, share));
}
