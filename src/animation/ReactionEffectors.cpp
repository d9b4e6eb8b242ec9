/*
 * Two timed effects: one carries a pair of widgets along splines into a target area, the other
 * lays a fading white rectangle over the screen. The splines are fixed in the constructor from
 * where the widgets stand at that moment; afterwards apply takes the progress and draw paints the
 * result. The widgets are held as bare pointers and must outlive the effector.
 */
#include "animation/ReactionEffectors.h"

#include "core/text/OfUtils.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

#include <vector>

namespace {

// For a target at 100,50 sized 40 by 20, the path ends at 120,60 and its middle point lies within
// 100 to 140 and 50 to 70. A side of zero length uses the target's edge and draws no random
// number.
ofxMSASpline2D pathFor(Widget* widget, const ofRectangle& target)
{
    std::vector<ofPoint> points;
    ofPoint start;
    if (widget) {
        const ofRectangle& rect = widget->getRect();
        start = ofPoint(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
    }
    points.push_back(start);
    // ofRandom draws from the seeded source, so every run can be repeated in tests.
    const float mx = target.x + (target.width > 0.0f ? ofRandom(0.0f, target.width) : 0.0f);
    const float my = target.y + (target.height > 0.0f ? ofRandom(0.0f, target.height) : 0.0f);
    points.emplace_back(mx, my);
    points.emplace_back(target.x + target.width / 2.0f, target.y + target.height / 2.0f);
    return ofxMSASpline2D(std::move(points));
}

} // namespace

ElementsReactionEffector::ElementsReactionEffector(ZTime delay, ZTime duration, Widget* first, Widget* second,
                                                   const ofRectangle& target)
    : Effector(delay, duration),
      m_first(first),
      m_second(second),
      m_firstPath(pathFor(first, target)),
      m_secondPath(pathFor(second, target))
{
}

void ElementsReactionEffector::apply(float value)
{
    if (m_first)
        m_first->setPosition(m_firstPath.sampleAt(value));
    if (m_second)
        m_second->setPosition(m_secondPath.sampleAt(value));
    finishOnTime();
}

void ElementsReactionEffector::draw()
{
    if (m_first)
        m_first->drawContent();
    if (m_second)
        m_second->drawContent();
}

FlashEffector::FlashEffector(ZTime duration) : Effector(ZTime::zero, duration)
{
}

void FlashEffector::apply(float value)
{
    m_value = value;
    // Four negative values mark the area as not yet set, so the screen size is asked for on the
    // first apply and then kept.
    if (m_area.x < 0.0f && m_area.y < 0.0f && m_area.width < 0.0f && m_area.height < 0.0f) {
        WidgetServices& services = widgetServices();
        m_area = ofRectangle(0.0f, 0.0f, services.getVirtualWidth(), services.getVirtualHeight());
    }
    finishOnTime();
}

void FlashEffector::draw()
{
    // Alpha falls as progress rises: 0 gives 255, 0.5 gives 127 and 1 gives 0.
    ofSetColor(255, 255, 255, static_cast<int>(255.0f - 255.0f * m_value));
    widgetServices().scaleRect(m_area);
    // Back to opaque white, or whatever is drawn next would inherit the faded alpha.
    ofSetColor(255, 255, 255, 255);
}
