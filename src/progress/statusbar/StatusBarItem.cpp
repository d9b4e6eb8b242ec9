/*
 * Mirrors one good of the commodity manager in a pair of icons. The good's name from the XML is
 * the only thing stored; the amount is looked up again on show and at each commodity event, so the
 * icons cannot go stale through a cached number. A flash event reaches every listening item, and
 * each compares the name in it with its own.
 */
#include "progress/statusbar/StatusBarItem.h"

#include "animation/AnimationController.h"
#include "core/events/EventNames.h"
#include "core/text/XmlReaders.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"

StatusBarItem::~StatusBarItem()
{
    unlistenAll();
}

void StatusBarItem::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element != nullptr)
        m_commodity = getAttrString(element, "commodity", m_commodity);
}

void StatusBarItem::onShow()
{
    Widget::onShow();
    refresh();
    listen(kEventCommodityChanged);
    listen(kEventStatusbarItemFlash);
}

void StatusBarItem::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool StatusBarItem::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    if (event->name == kEventCommodityChanged) {
        refresh();
    } else if (event->name == kEventStatusbarItemFlash) {
        // An event without a string parameter is ignored, as is one that names another good.
        const auto* name = event->paramAs<std::string>();
        if (name != nullptr && *name == m_commodity)
            flash();
    }
    return false;
}

void StatusBarItem::refresh()
{
    CommodityManager* manager = CommodityManager::instance();
    const Commodity* good = manager != nullptr ? manager->getCommodity(m_commodity) : nullptr;
    // A missing manager and an unknown name end the same way. The icons are left as they were,
    // since the whole item is hidden.
    if (good == nullptr) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const bool available = good->getAmount() != 0;
    if (Widget* on = findChild("icon_on", true))
        on->setVisible(available);
    if (Widget* off = findChild("icon_off", true))
        off->setVisible(!available);
}

void StatusBarItem::flash()
{
    if (auto* animation = dynamic_cast<AnimationController*>(findChild("flash", true)))
        animation->play(true);
}
