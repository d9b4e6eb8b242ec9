/*
 * Shows the time left of one timed good in a child label. Showing the widget looks up the good and
 * the label, and refresh decides whether the countdown runs; update then calls tick on each frame
 * until no time is left. An event from the good starts the decision again.
 */
#include "goods/FrameItemTimer.h"

#include "core/events/Event.h"
#include "core/time/TimeFormat.h"
#include "goods/CommodityManager.h"
#include "goods/CommodityTypes.h"
#include "render/widgets/Label.h"

#include <tinyxml.h>

FrameItemTimer::~FrameItemTimer()
{
    unlistenAll();
}

void FrameItemTimer::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    if (const char* name = element->Attribute("commodity"))
        m_commodityName = name;
    if (const char* name = element->Attribute("event"))
        m_eventName = name;
}

void FrameItemTimer::onShow()
{
    Widget::onShow();
    CommodityManager* manager = CommodityManager::instance();
    // A good that is unknown or not timed gives null; refresh then returns early, and the label
    // stays hidden.
    m_good = manager != nullptr ? dynamic_cast<CommodityFrame*>(manager->getCommodity(m_commodityName)) : nullptr;
    m_time = dynamic_cast<Label*>(findChild("time", true));
    m_active = false;
    if (m_time != nullptr)
        m_time->setVisible(false);
    refresh();
    if (!m_eventName.empty())
        listen(m_eventName);
}

void FrameItemTimer::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void FrameItemTimer::update(const ZTime& dt)
{
    Widget::update(dt);
    if (m_active)
        tick();
}

bool FrameItemTimer::processEvent(Event* event)
{
    // The sender is compared too, because other goods may send an event of the same name.
    if (m_good != nullptr && event->name == m_eventName && event->sender == static_cast<void*>(m_good))
        refresh();
    return false;
}

void FrameItemTimer::refresh()
{
    if (m_good == nullptr)
        return;
    float factor = 1.0f;
    unsigned count = 0;
    const ShopState state = m_good->getShopState(factor, count);
    // NotBuyable counts as active because CommodityLuck reports it while running.
    m_active = state == ShopState::Running || state == ShopState::NotBuyable;
    if (m_time != nullptr)
        m_time->setVisible(m_active);
}

void FrameItemTimer::tick()
{
    const std::uint64_t remaining = m_good != nullptr ? m_good->getRemainingSeconds() : 0;
    // Once stopped, the countdown stays off until refresh runs again, by event or on the next
    // show.
    if (remaining == 0) {
        m_active = false;
        if (m_time != nullptr)
            m_time->setVisible(false);
        return;
    }
    if (m_time != nullptr)
        m_time->setText(false,
                        formatTimeSpan(timeFormat, static_cast<std::int64_t>(remaining), m_time->getTextColor()));
}
