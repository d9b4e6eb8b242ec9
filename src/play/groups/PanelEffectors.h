#pragma once

#include "core/geom/ofRectangle.h"
#include "core/time/ZTime.h"

#include <string>

class ActionButtonScale;
class ActionSendEvent;
class EffectorWidgetAlpha;
class EffectorWidgetRectangle;
class EffectorWidgetSetVisible;
class Widget;

// The effectors the group panels build their open and close animations from; each is new
// and goes to an effector container that owns it.
namespace panelfx {

// The zero-size rectangle at the centre of the rectangle.
ofRectangle centreOf(const ofRectangle& rect);
EffectorWidgetSetVisible* setVisible(Widget* target, bool visible, ZTime delay = ZTime());
EffectorWidgetRectangle* moveRect(Widget* target, const ofRectangle& from, const ofRectangle& to, ZTime duration);
EffectorWidgetAlpha* fade(Widget* target, float from, float to, ZTime duration);
ActionButtonScale* buttonScale(Widget* target, float from, float to, ZTime duration);
ActionSendEvent* sendEvent(Widget* target, const std::string& event, ZTime delay);

} // namespace panelfx
