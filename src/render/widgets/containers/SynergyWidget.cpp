/*
 * Turns changes of the pentagram's power into movement of a mask. kPentagramPowerChanged only
 * records the new level, kPentagramPowerChangedD sets the animation going, and update then moves
 * the mask towards the target until deactivation.
 */
#include "render/widgets/containers/SynergyWidget.h"

#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "game/Pentagram.h"
#include "render/widgets/containers/ProgressBarWidget.h"

namespace {

// The pentagram keeps its power in the configuration store, so any instance reads the
// light of the running game.
int powerPercent()
{
    const Pentagram pentagram;
    return pentagram.getPowerPercent();
}

} // namespace

SynergyWidget::SynergyWidget()
{
    listen(kPentagramPowerChanged);
    listen(kPentagramPowerChangedD);
}

SynergyWidget::SynergyWidget(const std::string& name) : Widget(name)
{
    listen(kPentagramPowerChanged);
    listen(kPentagramPowerChangedD);
}

void SynergyWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    m_shownPercent = m_targetPercent = powerPercent();
    m_animatedPercent = static_cast<float>(m_shownPercent);
}

void SynergyWidget::setMaskFor(double percent)
{
    if (m_mask != nullptr)
        m_mask->setValue(1.0 - percent * 0.01);
}

void SynergyWidget::onShow()
{
    Widget::onShow();
    m_mask = dynamic_cast<ProgressBarWidget*>(findChild("_mask", false));
    setMaskFor(m_shownPercent);
    m_animatedPercent = static_cast<float>(m_shownPercent);
}

bool SynergyWidget::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    if (event->name == kPentagramPowerChanged) {
        // A fall from 80 to 50 keeps 80 as the shown level, so a show in between still starts from
        // the old one; a rise takes over the new level at once.
        m_shownPercent = m_targetPercent;
        m_targetPercent = powerPercent();
        if (m_shownPercent < m_targetPercent)
            m_shownPercent = m_targetPercent;
    } else if (event->name == kPentagramPowerChangedD) {
        m_animating = true;
    }
    return false;
}

void SynergyWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    if (!m_animating)
        return;
    const double animated = m_animatedPercent;
    // The step is per update and does not depend on dt: from 80 towards 50 the first one gives 80
    // - 30 * 0.026 = 79.22.
    m_animatedPercent = static_cast<float>(animated + (animated - m_targetPercent) * -0.013 * 2.0);
    setMaskFor(m_animatedPercent);
}

void SynergyWidget::onDeactivate()
{
    // The next show then starts at the target, even if the animation was cut short.
    m_shownPercent = m_targetPercent;
    m_animating = false;
    Widget::onDeactivate();
}
