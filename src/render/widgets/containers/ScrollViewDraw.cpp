/*
 * Draws a scroll view's content in one of two ways: culled, where children outside the bounds are
 * left out, or squashed, where a child cut by an edge is also shrunk and faded to fit its visible
 * part. drawContent picks the way, works out whether the end of the content is in view, and then
 * puts the slider and the blinking arrow on top. The end flag must be settled before drawArrows
 * reads it, and both overlays need content taller than the view.
 */
#include "render/widgets/containers/ScrollView.h"

#include "core/geom/Geometry.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>

namespace {

ofRectangle moved(const ofRectangle& r, const ofPoint& by)
{
    return ofRectangle(r.x + by.x, r.y + by.y, r.width, r.height);
}

// The visible part of [start, start + length) in [0, viewExtent) as a scale of the length,
// and the length to add to the translation when the cut is at the leading edge.
struct Squash {
    float scale = 1.0f;
    float leadingLength = 0.0f;
};

// With a view of 300, a length of 100 from -25 gives scale 0.75 and leadingLength 100, while the
// same length from 250 gives scale 0.5 and no leadingLength. A child cut at both edges takes the
// leading branch.
Squash squashAxis(bool enabled, float start, float length, float viewExtent)
{
    Squash s;
    if (!enabled || length <= 0.0f)
        return s;
    const float end = start + length;
    if (start < 0.0f) {
        s.scale = end / length;
        s.leadingLength = length;
    } else if (end > viewExtent) {
        s.scale = (viewExtent - start) / length;
    }
    return s;
}

} // namespace

void ScrollView::drawContent()
{
    m_endReached = false;
    const std::vector<Widget*>& children = m_content->getChildren();
    Widget* last = nullptr;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->isConditionVisible()) {
            last = *it;
            break;
        }
    // The one kept from an earlier frame counts only while it is still in the content.
    if (last != nullptr)
        m_lastContentChild = last;
    else if (std::find(children.begin(), children.end(), m_lastContentChild) == children.end())
        m_lastContentChild = nullptr;

    if (m_cullMode)
        drawCulled();
    else
        drawSquashed();

    // With the content at y -600, a view 400 high and no leading offset, a last child at y 900 and
    // 100 high gives 300 on both sides, so the end is reached. Either enabled axis is enough, and
    // so is having no last child.
    if (!children.empty()) {
        const ofRectangle& view = getRect();
        const ofPoint content = m_content->getPosition();
        const Widget* lastChild = m_lastContentChild;
        if (m_horizontal &&
            (lastChild == nullptr || lastChild->getRect().x + content.x == view.width - lastChild->getRect().width))
            m_endReached = true;
        if (m_vertical &&
            (lastChild == nullptr || lastChild->getRect().y + content.y + static_cast<float>(m_leadingOffset) ==
                                         view.height - lastChild->getRect().height))
            m_endReached = true;
    }

    Widget::drawContent();
    if (m_content->getRect().height > getRect().height) {
        drawSlider();
        drawArrows();
    }
}

void ScrollView::drawCulled()
{
    WidgetServices& services = widgetServices();
    const ofPoint content = m_content->getPosition();
    const ofRectangle& bounds = getBounds();
    ofPushMatrix();
    services.translate(content.x, content.y);
    for (Widget* child : m_content->getChildren())
        if (rectsIntersect(moved(child->getRect(), content), bounds))
            child->draw();
    ofPopMatrix();
}

void ScrollView::drawSquashed()
{
    WidgetServices& services = widgetServices();
    const ofPoint content = m_content->getPosition();
    const ofRectangle& bounds = getBounds();
    for (Widget* child : m_content->getChildren()) {
        const ofRectangle& own = child->getRect();
        const ofRectangle r = moved(own, content);
        if (!rectsIntersect(r, bounds))
            continue;
        const Squash sx = squashAxis(m_horizontal, r.x, own.width, bounds.width);
        const Squash sy = squashAxis(m_vertical, r.y, own.height, bounds.height);
        ofPushMatrix();
        // Scaling also shrinks the child's own offset, and this translation makes up for it. With
        // own.x 40, content.x -65, width 100 and scale 0.75 it is (100 + 40) * 0.25 - 65 = -30,
        // and 0.75 * 40 - 30 = 0 puts the cut child at the view's edge.
        services.translate((sx.leadingLength + own.x) * (1.0f - sx.scale) + content.x,
                           (sy.leadingLength + own.y) * (1.0f - sy.scale) + content.y);
        ofScale(sx.scale, sy.scale, 1.0f);
        ofPushColorMultiplier(255, 255, 255, static_cast<int>(std::min(sx.scale, sy.scale) * 255.0f));
        child->draw();
        ofPopColorMultiplier();
        ofPopMatrix();
    }
}

void ScrollView::drawSlider()
{
    if (m_sliderImage == nullptr || m_sliderMode == SliderMode::None)
        return;
    int alpha = 255;
    if (m_sliderMode == SliderMode::Auto) {
        if (m_verticalSliderTimer <= ZTime::zero)
            return;
        // The alpha follows the time left: half of kSliderFadeSeconds gives 127.
        alpha = static_cast<int>(m_verticalSliderTimer.toSeconds() / kSliderFadeSeconds * 255.0);
    }
    ofSetColor(255, 255, 255, static_cast<int>(static_cast<float>(alpha) * getAlpha()));
    m_sliderImage->draw(m_sliderPosition.x, m_sliderPosition.y);
    ofSetHexColor(0xFFFFFFFFu);
}

void ScrollView::drawArrows()
{
    if (!m_arrowFlag || m_arrowDownImage == nullptr || m_userScrolled || m_endReached)
        return;
    // The cosine is mapped from -1..1 to 0..255, so the factor is 255 at timer 0 and a full blink
    // lasts 2 pi times kArrowBlinkSeconds.
    const double factor = (std::cos(m_arrowBlinkTimer.toSeconds() / kArrowBlinkSeconds) * 0.5 + 0.5) * 255.0;
    ofSetColor(255, 255, 255, static_cast<int>(factor * static_cast<double>(getAlpha())));
    const ofRectangle& original = getOriginalRect();
    m_arrowDownImage->draw(original.width * 0.5f - m_arrowDownImage->getWidth() * 0.5f,
                           original.height - m_arrowDownImage->getHeight() - kArrowMargin);
    ofSetHexColor(0xFFFFFFFFu);
}
