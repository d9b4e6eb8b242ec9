#pragma once

#include "core/geom/ofPoint.h"

class BaseElementImage;

// Told about the touches on element pictures; the screens that show elements implement it.
// Points are in the picture's own coordinates.
class ElementImageDelegate {
public:
    // A touch began inside a touch-enabled picture.
    virtual void elementTouchDown(BaseElementImage* picture, const ofPoint& point) = 0;
    // The captured touch moved.
    virtual void elementTouchMoved(BaseElementImage* picture, const ofPoint& point) = 0;
    // The captured touch ended.
    virtual void elementTouchUp(BaseElementImage* picture, const ofPoint& point) = 0;
    // The captured touch was taken away (a second finger, a lost focus, a scrolling list):
    // whatever it started returns to rest.
    virtual void elementTouchCancelled(BaseElementImage* picture) { }
    // A multi-touch gesture went down, moved or ended over the picture.
    virtual void elementTouchesChanged(BaseElementImage* picture) { }

protected:
    // Pictures never delete their delegate.
    ~ElementImageDelegate() = default;
};
