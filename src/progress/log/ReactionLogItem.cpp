/*
 * Fills a reaction row with element pictures and cuts its width to fit. setReaction() empties the
 * row, then numbers sources and results through one running count, so two sources and one result
 * use slots 1, 2 and 3.
 */
#include "progress/log/ReactionLogItem.h"

#include "play/pictures/ElementImage.h"

#include <algorithm>
#include <memory>

void ReactionLogItem::clear()
{
    for (int n = 1; n <= kClearedSlots; ++n)
        if (Widget* slot = findChild(std::to_string(n), false))
            slot->removeAllChildren();
    m_reaction = LogicReactionInfo();
}

void ReactionLogItem::setReaction(const LogicReactionInfo& reaction)
{
    // This wipes m_reaction, so the argument must not refer to this row's own reaction.
    clear();
    m_reaction = reaction;
    int n = 1;
    for (const std::string& name : m_reaction.getSources()) {
        if (Widget* slot = findChild(std::to_string(n), true)) {
            slot->setVisible(true);
            addElementImage(slot, name);
        }
        ++n;
    }
    // Stays 0 when no result finds a slot, which gives the row no width.
    float rightEdge = 0.0f;
    for (const std::string& name : m_reaction.getResults()) {
        if (Widget* slot = findChild(std::to_string(n), true)) {
            addElementImage(slot, name);
            slot->setVisible(true);
            const ofRectangle& r = slot->getRect();
            rightEdge = r.x + r.width;
        }
        ++n;
    }
    ofRectangle rect = getRect();
    rect.width = rightEdge;
    setRect(rect);
}

void ReactionLogItem::addElementImage(Widget* slot, const std::string& elementName)
{
    if (slot == nullptr)
        return;
    auto picture = std::make_unique<ElementImage>(elementName, "");
    // Our pictures are larger than the row's slots: a picture is shrunk to fit its slot.
    const ofRectangle& own = picture->getRect();
    const ofRectangle& place = slot->getRect();
    if (own.width > 0.0f && own.height > 0.0f && place.width > 0.0f && place.height > 0.0f) {
        // The limit of 1 prevents enlarging. A picture of 100 by 100 in a slot of 50 by 40 gets
        // scale 0.4 and is centred at (5, 0).
        const float scale = std::min({place.width / own.width, place.height / own.height, 1.0f});
        picture->setPivot(ofPoint(0.0f, 0.0f, 0.0f));
        picture->setScale(scale);
        picture->setPosition((place.width - own.width * scale) / 2.0f, (place.height - own.height * scale) / 2.0f);
    }
    slot->addOwnedChild(std::move(picture), 0, true);
}
