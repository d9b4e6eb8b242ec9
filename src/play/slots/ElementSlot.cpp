/*
 * Holds at most one picture and keeps the surrounding parts in step with it. The JSON event, the
 * "clear" button, each new show and outside callers all go through setElement, which swaps the
 * picture, switches the parts and then tells listeners. The slot listens for its own event only
 * between onShow and onHide. Touches go to the base class first; a press on a filled slot then
 * arms a drag, which touchMoved reports and touchUp disarms.
 */
#include "play/slots/ElementSlot.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/text/XmlReaders.h"
#include "play/pictures/ElementWidget.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"

#include <cmath>
#include <memory>

namespace {

// The event carries a pointer to a local string, so a listener that needs the word after the
// dispatch has to copy it.
void sendSlotEvent(ElementSlot* slot, const char* what)
{
    const std::string change = what;
    dispatchNamedEvent(ElementSlot::kSlotEvent, slot, &change);
}

} // namespace

ElementSlot::~ElementSlot()
{
    // Covers a slot destroyed while still shown, when onHide has not ended the listening.
    unlistenAll();
}

void ElementSlot::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    // Without the attribute the name is empty: onShow then listens for nothing and processEvent
    // turns every event away.
    if (element != nullptr)
        m_eventName = getAttrString(element, "event", "");
}

void ElementSlot::onShow()
{
    Widget::onShow();
    // Each show starts empty, and this sends "remove" even when nothing was held. It runs before
    // listen(), so a picture arriving by event is not wiped by it.
    setElement(nullptr);
    for (const char* name : {"clear", "click"})
        if (auto* button = dynamic_cast<ZButton*>(findChild(name, true)))
            button->setDelegate(this);
    if (!m_eventName.empty())
        listen(m_eventName);
}

void ElementSlot::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void ElementSlot::setPartVisible(const char* name, bool visible)
{
    if (Widget* part = findChild(name, true))
        part->setVisible(visible);
}

void ElementSlot::setElement(Widget* picture)
{
    Widget* holder = findChild("element", true);
    // The picture it holds comes back (a caller refilling the slot with what it read from
    // it): destroying it first would leave the caller's pointer dangling.
    const bool same = picture != nullptr && picture == m_held;
    if (m_held != nullptr && !same) {
        Widget* old = m_held;
        // Cleared before the old picture goes, so m_held does not point at a destroyed widget
        // during the removal.
        m_held = nullptr;
        if (Widget* parent = old->getParent())
            parent->removeChild(old);
        else
            delete old;
    }
    setPartVisible("frame", picture == nullptr);
    // A picture handed in again skips this block and stays where it is, but the parts are still
    // refreshed and "add" is still sent.
    if (holder != nullptr && picture != nullptr && !same) {
        // Leaves its former parent before ownership passes to the holder, so that it does not have
        // two parents.
        picture->removeFromParent();
        picture->setOwnedByParent(true);
        picture->setPosition(0.0f, 0.0f);
        picture->setVisible(true);
        holder->addChild(picture, 0, true);
        m_held = picture;
    } else if (holder == nullptr && picture != nullptr) {
        // Nowhere to keep it, and nobody else owns it now.
        picture->removeFromParent();
        delete picture;
    }
    if (holder != nullptr)
        holder->setVisible(picture != nullptr);
    setPartVisible("clear", picture != nullptr);
    setPartVisible("click", picture == nullptr);
    sendSlotEvent(this, picture != nullptr ? "add" : "remove");
}

bool ElementSlot::processEvent(Event* event)
{
    if (event == nullptr || m_eventName.empty() || event->name != m_eventName)
        return false;
    const Json* json = event->paramAs<Json>();
    if (json == nullptr || json->hasError() || json->isEmpty())
        return false;
    const JsonRef element = json->get("element");
    // The unique_ptr owns the picture until release() hands it to setElement, which takes over its
    // destruction.
    auto picture = std::make_unique<ElementWidget>();
    picture->setElementName(element.get("name").toString(""));
    picture->setState(ElementWidget::stateFromFrameName(element.get("frame").toString("")));
    picture->refreshFromElement();
    // With "slotSize" true the picture takes the holder's width and height: a holder of 64 by 48
    // gives a picture of 64 by 48. Otherwise it keeps its own size.
    if (element.get("size").get("slotSize").isTrue()) {
        if (Widget* holder = findChild("element", true)) {
            const ofRectangle& bounds = holder->getBounds();
            ofRectangle rect = picture->getRect();
            rect.width = bounds.width;
            rect.height = bounds.height;
            picture->setRect(rect);
        }
    }
    picture->onShow();
    setElement(picture.release());

    const JsonRef text = json->get("text");
    if (!text.isNull()) {
        if (auto* label = dynamic_cast<Label*>(findChild(text.get("id").toString(""), true)))
            label->setText(false, text.get("msg").toString(""));
    }
    return false;
}

void ElementSlot::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    // "clear" changes the contents and so sends "remove"; "click" only reports the press and
    // leaves it to listeners to fill the slot.
    if (button->getName() == "clear")
        setElement(nullptr);
    else if (button->getName() == "click")
        sendSlotEvent(this, "click");
}

ofPoint ElementSlot::toLocal(const ofPoint& point) const
{
    return getLocalMatrix().inverted().apply(point);
}

bool ElementSlot::touchDown(const ofPoint& point)
{
    const bool taken = Widget::touchDown(point);
    if (m_held == nullptr)
        return taken;
    // Kept in the slot's own coordinates, as touchMoved compares there, so the drag distance is
    // measured in the slot's units and not the screen's.
    m_pressPoint = toLocal(point);
    m_dragArmed = getBounds().containsStrictly(m_pressPoint);
    return taken || m_dragArmed;
}

void ElementSlot::touchMoved(const ofPoint& point)
{
    Widget::touchMoved(point);
    if (m_held == nullptr || !m_dragArmed)
        return;
    const ofPoint local = toLocal(point);
    const float dx = local.x - m_pressPoint.x;
    const float dy = local.y - m_pressPoint.y;
    // The distance must exceed 4: a move of 3 across and 4 down is 5 long and counts, one of 4
    // straight down does not.
    if (std::sqrt(dx * dx + dy * dy) > kDragDistance) {
        // Disarmed before the dispatch, so further moves of the same press, or a listener that
        // causes one, cannot send the event twice.
        m_dragArmed = false;
        dispatchNamedEvent(kDraggedEvent, this, m_held);
    }
}

void ElementSlot::touchUp(const ofPoint& point)
{
    Widget::touchUp(point);
    m_dragArmed = false;
}
