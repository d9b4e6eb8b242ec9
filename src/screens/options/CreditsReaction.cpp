/*
 * Plays the flight of two element pictures across the stage. onShow creates the pictures as
 * children and hands them to an effector in m_chain, update() runs the chain and finishes the
 * slide with it, and onHide takes it all down again. The slide must already have its parent when
 * onShow runs, because the flight area is looked up there.
 */
#include "screens/options/CreditsReaction.h"

#include "animation/ReactionEffectors.h"
#include "screens/options/OptionsServices.h"

#include <utility>

namespace Credits {

Reaction::Reaction(std::string firstElement, std::string secondElement)
    : Base("Reaction"), m_firstElement(std::move(firstElement)), m_secondElement(std::move(secondElement))
{
}

void Reaction::onShow()
{
    Base::onShow();
    Widget* parent = getParent();
    Widget* field = parent != nullptr ? parent->findChild("field") : nullptr;
    // Without a "field" in the parent the slide's own bounds serve as the area.
    const ofRectangle area = field != nullptr ? field->getRect() : getBounds();
    OptionsServices& services = OptionsServices::instance();
    services.playSound("credits_screen_whoosh");
    m_chain.clear();
    const float w = services.getElementWidth();
    const float h = services.getElementHeight();
    // Half a picture height above the centred position: with an area at 0 of height 600 and h =
    // 100, y is 250 - 50 = 200.
    const float y = area.y + (area.height - h) / 2.0f - h / 2.0f;
    auto place = [&](const std::string& element, const ofRectangle& rect) -> Widget* {
        std::unique_ptr<Widget> picture = services.createElementPicture(element);
        // An element without a picture leaves its pointer null, and the slide is still shown.
        if (!picture)
            return nullptr;
        picture->setRect(rect);
        Widget* added = addOwnedChild(std::move(picture), kPictureZ);
        if (added != nullptr)
            added->onShow();
        return added;
    };
    // For a field at x = 100 of width 400 and pictures 80 wide, the first starts at 20 and the
    // second at 500, each just touching the edge.
    m_firstPicture = place(m_firstElement, ofRectangle(area.x - w, y, w, h));
    m_secondPicture = place(m_secondElement, ofRectangle(area.x + area.width, y, w, h));
    m_chain.add(new ElementsReactionEffector(ZTime(), ZTime::fromMilliseconds(kDurationMs), m_firstPicture,
                                             m_secondPicture, area),
                true);
    if (parent != nullptr)
        for (const char* name : {"title", "name", "flash"})
            if (Widget* child = parent->findChild(name))
                child->setVisible(false);
    // The slide show comes round again, so a slide that ended before must start unfinished.
    m_finished = false;
}

void Reaction::update(const ZTime& dt)
{
    Base::update(dt);
    m_chain.update(dt);
    if (m_chain.isFinished())
        m_finished = true;
}

void Reaction::onHide()
{
    Base::onHide();
    // The flight holds the pictures: it goes first.
    m_chain.clear();
    for (Widget* picture : {m_firstPicture, m_secondPicture})
        if (picture != nullptr)
            removeChild(picture);
    m_firstPicture = nullptr;
    m_secondPicture = nullptr;
}

} // namespace Credits
