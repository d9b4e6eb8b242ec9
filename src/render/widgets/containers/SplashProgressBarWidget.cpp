/*
 * Feeds the start-up progress event into the progress value and turns that value into a horizontal
 * offset of the child bar. It listens from show until deactivation.
 */
#include "render/widgets/containers/SplashProgressBarWidget.h"

#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"

void SplashProgressBarWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    m_progress = findChild("progress", false);
}

void SplashProgressBarWidget::onShow()
{
    Widget::onShow();
    setValue(0.0);
    listen(kEventApplicationProgressLoading);
    setClipMode(kClipBounds);
}

void SplashProgressBarWidget::onDeactivate()
{
    Widget::onDeactivate();
    unlistenAll();
}

bool SplashProgressBarWidget::processEvent(Event* event)
{
    if (event == nullptr || event->name != kEventApplicationProgressLoading)
        return false;
    // An event without a usable val keeps the current value.
    if (const Json* json = event->paramAs<Json>())
        setValue(json->get("val").asFloatOr(static_cast<float>(getValue())));
    return false;
}

void SplashProgressBarWidget::updateBar()
{
    if (m_progress == nullptr)
        return;
    const float f = getFraction();
    // At fraction 0.25 a child 400 wide sits at x -300, leaving its last 100 in view.
    m_progress->setPosition(-(1.0f - f) * m_progress->getRect().width, 0.0f);
}
