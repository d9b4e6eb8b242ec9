/*
 * Pays out a good after a set number of events, with a count that lasts between showings. Showing
 * restores the count, settles it and then starts listening; each matching event adds one and
 * settles again through checkReward, which also saves.
 */
#include "shop/widgets/RewardCommodity.h"

#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/text/XmlReaders.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"

void RewardCommodity::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_commodity = getAttrString(element, "commodity", m_commodity);
    m_event = getAttrString(element, "event", m_event);
    m_quantity = getAttrInt(element, "qty", m_quantity);
    m_number = getAttrInt(element, "num", m_number);
    m_counterKey = "reward_" + m_commodity + "_" + m_event + "_count";
}

void RewardCommodity::onShow()
{
    Widget::onShow();
    if (const Config* config = GoodsServices::instance().config(); config != nullptr && !m_counterKey.empty())
        m_count = static_cast<std::int32_t>(config->getULong(m_counterKey));
    // Settled before listening, so a restored count that already reaches "num" pays at once.
    checkReward();
    if (!m_event.empty())
        listen(m_event);
}

void RewardCommodity::onDeactivate()
{
    unlistenAll();
    Widget::onDeactivate();
}

bool RewardCommodity::processEvent(Event* event)
{
    if (event != nullptr && event->name == m_event) {
        ++m_count;
        checkReward();
    }
    return false;
}

void RewardCommodity::checkReward()
{
    // A "num" of 0 turns rewards off while counting goes on. With 3, the third event pays and the
    // count restarts at 0.
    if (m_number != 0 && m_count >= m_number) {
        Commodity* good = findGood(m_commodity);
        // A quantity below 0 would wrap to a huge amount: nothing is given for it.
        if (good != nullptr && m_quantity > 0)
            good->add(static_cast<std::uint64_t>(m_quantity), false);
        // Reset even when no good was given; any surplus above "num" is dropped.
        m_count = 0;
    }
    if (m_counterKey.empty())
        return;
    if (Config* config = GoodsServices::instance().config())
        config->setLong(m_counterKey, m_count);
}
