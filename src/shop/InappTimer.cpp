/*
 * Counts an offer down from the application's last update time, so the text and the running state
 * follow the same clock, and `setTime` restarts it for a new offer.
 */
#include "shop/InappTimer.h"

#include "core/app/Application.h"
#include "core/time/TimeFormat.h"
#include "render/widgets/Label.h"

namespace {

std::int64_t lastUpdateTime()
{
    const Application* application = Application::instance();
    return application != nullptr ? application->getLastUpdateTime() : 0;
}

} // namespace

void InappTimer::onShow()
{
    TimerWidget::onShow();
    m_timeLabel = dynamic_cast<Label*>(findChild("time", true));
}

bool InappTimer::isRunning() const
{
    // The end second itself no longer counts: with an end of 100 the timer runs at 99 and has
    // stopped at 100.
    return m_endTime != 0 && lastUpdateTime() < m_endTime;
}

void InappTimer::refreshTime()
{
    const std::int64_t now = lastUpdateTime();
    const std::int64_t remaining = now < m_endTime ? m_endTime - now : 0;
    if (remaining == m_shownRemaining)
        return;
    m_shownRemaining = remaining;
    if (m_timeLabel != nullptr)
        m_timeLabel->setText(false, formatTimeSpan(timeFormatLeft, remaining, getColor()));
}

void InappTimer::setTime(std::int64_t endTime)
{
    m_endTime = endTime;
    // With 0 as the shown value, the next refresh writes whatever positive time remains.
    m_shownRemaining = 0;
    showTimer();
}
