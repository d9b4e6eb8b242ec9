/*
 * Builds the single steps of the panel animations: each effector function creates one object, sets
 * its target and values, and returns it without running it. Nothing here keeps or frees the
 * object, so the caller must pass it on to an owning container. Movement, fading and scaling run
 * between two values over a duration, while visibility and events take a delay.
 */
#include "play/groups/PanelEffectors.h"

#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/MessageActions.h"
#include "animation/ValueActions.h"

namespace panelfx {

ofRectangle centreOf(const ofRectangle& rect)
{
    // For example, (10, 20, 100, 40) gives the point (60, 40).
    return ofRectangle(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, 0.0f, 0.0f);
}

EffectorWidgetSetVisible* setVisible(Widget* target, bool visible, ZTime delay)
{
    auto* effector = new EffectorWidgetSetVisible(visible);
    effector->setTarget(target);
    effector->setDelay(delay);
    return effector;
}

EffectorWidgetRectangle* moveRect(Widget* target, const ofRectangle& from, const ofRectangle& to, ZTime duration)
{
    auto* effector = new EffectorWidgetRectangle();
    effector->setTarget(target);
    effector->setFrom(from);
    effector->setTo(to);
    effector->setDuration(duration);
    return effector;
}

// The duration may be zero: the groups panel uses that to restore its alpha as one step of a
// chain.
EffectorWidgetAlpha* fade(Widget* target, float from, float to, ZTime duration)
{
    auto* effector = new EffectorWidgetAlpha();
    effector->setTarget(target);
    effector->setFrom(from);
    effector->setTo(to);
    effector->setDuration(duration);
    return effector;
}

ActionButtonScale* buttonScale(Widget* target, float from, float to, ZTime duration)
{
    auto* action = new ActionButtonScale();
    action->setTarget(target);
    action->setFrom(from);
    action->setTo(to);
    action->setDuration(duration);
    return action;
}

ActionSendEvent* sendEvent(Widget* target, const std::string& event, ZTime delay)
{
    auto* action = new ActionSendEvent();
    action->setTarget(target);
    action->setEvent(event);
    action->setDelay(delay);
    return action;
}

} // namespace panelfx
