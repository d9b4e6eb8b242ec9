/*
 * Keeps a label in step with the stored amount of one good. Loading resolves the good and the
 * label once, and showing refreshes before listening, so changes made while hidden are caught up.
 */
#include "shop/widgets/CommodityQuantity.h"

#include "core/events/Event.h"
#include "core/text/XmlReaders.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "render/widgets/Label.h"

void CommodityQuantity::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    const std::string name = getAttrString(element, "commodity", "");
    if (!name.empty())
        m_commodity = findGood(name);
    m_value = childAs<Label>(this, "value");
}

void CommodityQuantity::onShow()
{
    Widget::onShow();
    refresh();
    listen("commodity_cgf_changed");
}

void CommodityQuantity::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool CommodityQuantity::processEvent(Event* event)
{
    if (event != nullptr && event->name == "commodity_cgf_changed")
        refresh();
    // False even after a refresh, so the event is not claimed.
    return false;
}

void CommodityQuantity::refresh()
{
    // An unnamed or unknown good, or a missing label, leaves the text alone.
    if (m_commodity != nullptr && m_value != nullptr)
        m_value->setText(false, std::to_string(m_commodity->getAmount()));
}
