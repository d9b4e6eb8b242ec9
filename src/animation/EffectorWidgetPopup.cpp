/*
 * Runs a fade and a scale side by side in a group that owns them. Setting the target hands it on
 * with the popup's duration and easing, and update then drives the group alone. Since the group
 * deletes each part as it finishes, m_fade and m_scale may dangle and must pass through part
 * before use.
 */
#include "animation/EffectorWidgetPopup.h"

#include "animation/EffectorWidgetAlpha.h"
#include "animation/ValueActions.h"

EffectorWidgetPopup::EffectorWidgetPopup() : m_fade(new EffectorWidgetAlpha()), m_scale(new ActionScale())
{
    m_fade->setFrom(0.0f);
    m_fade->setTo(1.0f);
    m_scale->setMode("ft");
    m_scale->setFrom(0.5f);
    m_scale->setTo(1.0f);
    m_parts.add(m_fade, true);
    m_parts.add(m_scale, true);
}

EffectorWidgetPopup::~EffectorWidgetPopup() = default;

Effector* EffectorWidgetPopup::part(Effector* effector) const
{
    // Compares addresses only and never follows the pointer, which may already be deleted.
    for (const EffectorGroup::Entry& entry : m_parts.entries())
        if (entry.effector == effector)
            return effector;
    return nullptr;
}

void EffectorWidgetPopup::update(const ZTime& dt)
{
    m_parts.update(dt);
}

bool EffectorWidgetPopup::isFinished() const
{
    return m_parts.isFinished();
}

void EffectorWidgetPopup::setTarget(Widget* target)
{
    EffectorWidget::setTarget(target);
    if (!target)
        return;
    for (EffectorWidget* effector : {static_cast<EffectorWidget*>(m_fade), static_cast<EffectorWidget*>(m_scale)}) {
        if (!part(effector))
            continue;
        effector->setTarget(target);
        // Copied at this moment; a later change to the popup's duration or easing does not reach
        // the parts.
        effector->setDuration(getDuration());
        effector->setEasing(getEasing());
    }
}

void EffectorWidgetPopup::reverse()
{
    if (part(m_fade))
        m_fade->reverse();
    if (part(m_scale))
        m_scale->reverse();
}
