/*
 * Lets a tap end a slide: a press within the bounds is accepted, and the release sets m_finished.
 */
#include "screens/options/CreditsBase.h"

namespace Credits {

bool Base::touchDown(const ofPoint& point)
{
    // The inverse matrix brings the point into the slide's own space, where the bounds are
    // measured.
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    const ofRectangle& bounds = getBounds();
    return local.x > bounds.x && local.y > bounds.y && local.x < bounds.x + bounds.width &&
           local.y < bounds.y + bounds.height;
}

void Base::touchUp(const ofPoint&)
{
    m_finished = true;
}

} // namespace Credits
