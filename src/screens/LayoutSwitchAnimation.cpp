/*
 * Turns the progress of a screen switch into alphas for the two screens. Each apply() clamps its
 * value, passes it through setAlphas() and then calls finishOnTime(). Each onFinished() sets both
 * screens back to full alpha, so a screen faded out by one switch is visible when it is shown
 * again.
 */
#include "screens/LayoutSwitchAnimation.h"

#include "animation/AnimationController.h"
#include "render/widgets/Widget.h"

#include <algorithm>

void LayoutSwitchAnimation::setWidgets(Widget* outgoing, Widget* incoming)
{
    m_outgoing = outgoing;
    m_incoming = incoming;
}

void LayoutSwitchAnimation::setAlphas(float outgoing, float incoming, bool touchOutgoing)
{
    if (touchOutgoing && m_outgoing)
        m_outgoing->setAlpha(outgoing);
    if (m_incoming)
        m_incoming->setAlpha(incoming);
}

void LayoutSwitchAnimationCrossFade::apply(float value)
{
    // With the last argument false the outgoing alpha is not written, so the 1.0 has no effect
    // here.
    setAlphas(1.0f, std::clamp(value, 0.0f, 1.0f), false);
    finishOnTime();
}

void LayoutSwitchAnimationCrossFade::onFinished()
{
    setAlphas(1.0f, 1.0f, true);
}

void LayoutSwitchAnimationCrossFade2::apply(float value)
{
    const float c = std::clamp(value, 0.0f, 1.0f);
    // The two alphas add up to 1: at 0.25 the outgoing screen has 0.75 and the incoming one 0.25.
    setAlphas(1.0f - c, c, true);
    finishOnTime();
}

void LayoutSwitchAnimationCrossFade2::onFinished()
{
    setAlphas(1.0f, 1.0f, true);
}

void LayoutSwitchAnimationCrossFadePlanet::apply(float value)
{
    if (!m_started) {
        // Set before the lookups, so they run once per switch even when no scene is found;
        // onFinished() clears it for the next run.
        m_started = true;
        Widget* incoming = getIncoming();
        if (incoming && incoming->getName() == "Groups") {
            if (auto* scene = dynamic_cast<AnimationController*>(incoming->findChild("show_scene", true)))
                scene->play(true);
        }
    }
    LayoutSwitchAnimationCrossFade2::apply(value);
}

void LayoutSwitchAnimationCrossFadePlanet::onFinished()
{
    LayoutSwitchAnimationCrossFade2::onFinished();
    m_started = false;
}
