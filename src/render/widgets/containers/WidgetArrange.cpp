/*
 * Lays out the children of a container found by name from this widget's parent, with shop panels
 * first switched to the look that fits the current offers. Both the show and the purchase event
 * lead to arrange, which looks the container up again, switches the panels, sizes and places the
 * children, and fits the container last.
 */
#include "render/widgets/containers/WidgetArrange.h"

#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "core/geom/Geometry.h"
#include "core/text/NumberReader.h"
#include "core/text/XmlReaders.h"
#include "render/widgets/containers/InAppOffers.h"

#include <tinyxml.h>

WidgetArrange::WidgetArrange()
{
    listen(kEventInappBuy);
}

WidgetArrange::WidgetArrange(const std::string& name) : Widget(name)
{
    listen(kEventInappBuy);
}

void WidgetArrange::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_containerName = getAttrString(element, "container", m_containerName);
    if (const char* spring = element->Attribute("spring"))
        m_spring = parsePoint(spring, {basePath, getName() + " spring"});
}

void WidgetArrange::onShow()
{
    Widget::onShow();
    arrange();
}

bool WidgetArrange::processEvent(Event* event)
{
    if (event != nullptr && event->name == kEventInappBuy)
        arrange();
    return false;
}

void WidgetArrange::switchPanels(Widget& container)
{
    InAppOffers& offers = inAppOffers();
    for (Widget* panel : container.getChildren()) {
        Widget* c = panel;
        std::string name = c->getName();
        // Without an active starter kit this panel stands in for the base mana product: its child
        // named by that product id is switched instead, and a panel without such a child is left
        // as it is.
        if (name == "inappStarterKit" && !offers.isStarterKitActive()) {
            if (const InAppOffers::OfferInfo* base = offers.getInAppInfoByName(offers.getBaseManaProductId())) {
                name = base->productId;
                c = c->findChild(name, false);
                if (c == nullptr)
                    continue;
            }
        }
        const InAppOffers::OfferInfo* offer = offers.findInAppInfo(name);
        const bool sale = offer != nullptr && offers.hasInAppBonusPack(*offer);
        if (Widget* action = c->findChild("is_action", false))
            action->setVisible(sale);
        if (Widget* plain = c->findChild("default", false))
            plain->setVisible(!sale);
    }
}

void WidgetArrange::arrange()
{
    Widget* parent = getParent();
    m_container = parent != nullptr ? parent->findChild(m_containerName, true) : nullptr;
    if (m_container == nullptr)
        return;
    switchPanels(*m_container);

    const float width = m_container->getRect().width;
    float x = 0.0f;
    float rowY = 0.0f;
    for (Widget* child : m_container->getChildren()) {
        // The child is fitted first because its width decides the wrap.
        child->fitToChildren(true);
        const ofRectangle& r = child->getRect();
        // In a width of 300 with m_spring.x 10, children 140 wide go to x 0 and 150; the third
        // would end at 440, so it opens a new row, lower by its own height plus m_spring.y.
        if (x + r.width > width) {
            rowY += r.height + m_spring.y;
            x = 0.0f;
        }
        child->setPosition(x, rowY);
        x += r.width + m_spring.x;
    }
    m_container->fitToChildren(false);
}
