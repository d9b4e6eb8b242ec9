/*
 * Counts down a configured period that begins at the stored first run time and writes the rest
 * into a child label. onShow() finds the label and decides whether the countdown runs; update()
 * then rewrites the text until the kit is no longer active. Both read the period anew through
 * kitPeriod(), so a configuration changed in between moves the end.
 */
#include "shop/StarterKitTimer.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/time/Clock.h"
#include "core/time/TimeFormat.h"
#include "render/widgets/Label.h"
#include "render/widgets/containers/InAppOffers.h"

namespace {

// "social_net_starter_kit_timeout" and "notify_first_run_time"; zeros without a configuration.
std::pair<std::int64_t, std::int64_t> kitPeriod()
{
    const Application* application = Application::instance();
    Config* config = application != nullptr ? application->getConfig() : nullptr;
    if (config == nullptr)
        return {0, 0};
    // Signed, so that differences may go below zero: with the clock at 900 and a first run at
    // 1000, -100 is within a timeout of 3600, where unsigned arithmetic would wrap to a huge
    // value.
    return {static_cast<std::int64_t>(config->getULong(cfg::kSocialNetStarterKitTimeout)),
            static_cast<std::int64_t>(config->getULong(cfg::kNotifyFirstRunTime))};
}

} // namespace

void StarterKitTimer::onShow()
{
    Widget::onShow();
    m_timeLabel = dynamic_cast<Label*>(findChild("time", true));
    const auto [timeout, firstRun] = kitPeriod();
    // Shown exactly at the timeout the countdown still runs; a second later it does not.
    setRunning(Clock::nowSeconds() - firstRun <= timeout);
}

void StarterKitTimer::update(const ZTime& dt)
{
    Widget::update(dt);
    if (!m_running)
        return;
    if (!inAppOffers().isStarterKitActive()) {
        setRunning(false);
        return;
    }
    if (m_timeLabel == nullptr)
        return;
    const auto [timeout, firstRun] = kitPeriod();
    const Application* application = Application::instance();
    const std::int64_t now = application != nullptr ? application->getLastUpdateTime() : 0;
    m_timeLabel->setText(false, formatTimeSpan(timeFormatLeft, timeout + firstRun - now, m_timeLabel->getTextColor()));
}

void StarterKitTimer::setRunning(bool running)
{
    m_running = running;
    if (m_timeLabel != nullptr)
        m_timeLabel->setVisible(running);
}
