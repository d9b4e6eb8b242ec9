/*
 * Keeps the seconds left and redraws them when the services' clock moves on. refreshRemaining()
 * fetches the value, while tick() subtracts the time passed since its last run; frame updates and
 * commodity events both end in tick().
 */
#include "progress/statusbar/StatusBarActionBox.h"

#include "core/events/EventNames.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/time/TimeFormat.h"
#include "progress/ProgressServices.h"
#include "progress/ProgressText.h"
#include "render/widgets/Label.h"

StatusBarActionBox::~StatusBarActionBox()
{
    unlistenAll();
}

void StatusBarActionBox::onShow()
{
    Widget::onShow();
    m_timer = dynamic_cast<Label*>(findChild("timer", true));
    // 0 means no clock value yet: the first tick() then subtracts nothing from the value just
    // fetched.
    m_lastSecond = 0;
    m_format = Localization::translate(getString("alias", "%s"));
    refreshRemaining();
    tick();
    listen(kEventCommodityChanged);
}

void StatusBarActionBox::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void StatusBarActionBox::update(const ZTime& dt)
{
    Widget::update(dt);
    tick();
}

bool StatusBarActionBox::processEvent(Event* event)
{
    if (event != nullptr && event->name == kEventCommodityChanged) {
        refreshRemaining();
        tick();
    }
    return false;
}

void StatusBarActionBox::refreshRemaining()
{
    ProgressServices& services = ProgressServices::instance();
    m_remaining = services.getAutoOffersRemainingTime();
    // The automatic action counts only when no offer has time left.
    if (m_remaining <= 0)
        m_remaining = services.getAutoActionRemainingTime();
}

void StatusBarActionBox::tick()
{
    if (m_timer == nullptr)
        return;
    const std::int64_t now = ProgressServices::instance().getLastUpdateTime();
    if (now == m_lastSecond)
        return;
    if (m_lastSecond != 0)
        m_remaining -= now - m_lastSecond;
    m_lastSecond = now;
    // At exactly 0 the box is hidden without a new fetch; a later tick that goes below 0 asks
    // again.
    if (m_remaining < 0)
        refreshRemaining();
    if (m_remaining > 0) {
        const std::string span = formatTimeSpan(timeFormat, m_remaining, m_timer->getTextColor());
        m_timer->setText(false, ofFormatStringChecked(m_format.c_str(), span));
    }
    setConditionVisible(m_remaining > 0);
}
