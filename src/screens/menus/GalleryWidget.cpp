/*
 * Shows its children as a horizontal row that can be dragged, scrolled by wheel or sent to an
 * element, with the one nearest the pivot largest and on top. The row's offset, m_position, is 0
 * with the first element at the pivot and goes negative towards later ones, down to -m_extent.
 * Showing collects the elements and restores the saved position; touches, wheel and glideTo then
 * feed a drag offset, velocities or a target, from which update works out the movement. Each
 * layout pass rebuilds m_drawList, which drawing and taps use in place of the child list.
 */
#include "screens/menus/GalleryWidget.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// A whole number attribute; a present value that is not one is logged and the default kept.
int wholeAttribute(const TiXmlElement* element, const char* name, int fallback, const std::string& file,
                   const std::string& widget)
{
    const char* text = element->Attribute(name);
    if (text == nullptr)
        return fallback;
    const std::string item = "gallery \"" + widget + "\" " + name;
    return readNumberOr<int>(text, fallback, {file, item});
}

} // namespace

void GalleryWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // A value of -1 asks for a default: half the gallery's width as spacing, chosen in onShow, the
    // element's own width or height, or no fixed start element.
    m_spacing = static_cast<float>(wholeAttribute(element, "base_dist", -1, basePath, getName()));
    m_elementWidth = static_cast<float>(wholeAttribute(element, "base_width", -1, basePath, getName()));
    m_elementHeight = static_cast<float>(wholeAttribute(element, "base_height", -1, basePath, getName()));
    m_defaultElement = wholeAttribute(element, "def_element", -1, basePath, getName());
    m_noClipping = wholeAttribute(element, "def_disableclip", 0, basePath, getName()) != 0;

    m_wheelMult = 1.0f;
    if (Config* store = Application::currentConfig()) {
        const std::string text = store->getString(kWheelKey);
        if (!text.empty()) {
            m_wheelMult = readNumberOr<float>(text, 1.0f, {"configuration", kWheelKey});
        }
    }
}

// Rounds to the nearest step, an exact half going towards zero. At a spacing of 100, -260 gives -3
// and -250 gives -2. A zero spacing or a non-finite quotient gives 0.
int GalleryWidget::roundedSteps(float position) const
{
    if (m_spacing == 0.0f)
        return 0;
    const double q = static_cast<double>(position) / static_cast<double>(m_spacing);
    if (!std::isfinite(q))
        return 0;
    const double whole = std::trunc(q);
    double r = whole;
    const double fraction = q - whole;
    if (std::fabs(fraction) > 0.5)
        r += fraction > 0.0 ? 1.0 : -1.0;
    // Far outside any real row; kept within int.
    return static_cast<int>(std::clamp(r, -1.0e6, 1.0e6));
}

// The sign flips because later elements lie at negative positions: at a spacing of 100, -260 is
// element 3. Overshoot at either end is held to the first or last element. An empty gallery gives
// -1, and onHide stores that.
int GalleryWidget::currentIndex() const
{
    const int r = roundedSteps(m_position);
    int index = r <= 0 ? -r : 0;
    const int count = elementCount();
    if (index >= count)
        index = count - 1;
    return index;
}

void GalleryWidget::glideTo(int index)
{
    m_target = -m_spacing * static_cast<float>(index);
    m_targetSet = true;
}

int GalleryWidget::scrollNext()
{
    const int index = currentIndex();
    if (index < elementCount() - 1)
        glideTo(index + 1);
    return index;
}

int GalleryWidget::scrollPrev()
{
    const int index = currentIndex();
    if (index > 0)
        glideTo(index - 1);
    return index;
}

ofPoint GalleryWidget::getParallaxPosition() const
{
    // A single element (or none) has no extent: the first position, never a division by 0.
    if (m_extent == 0.0f)
        return ofPoint(0.0f, 0.5f, 0.0f);
    return ofPoint(-(m_position + m_dragOffset) / m_extent, 0.5f, 0.0f);
}

void GalleryWidget::placeReplaceable(Widget* child)
{
    if (m_elements.empty()) {
        m_elements.push_back(child);
        return;
    }
    // The place runs from 1 to the current size, so a replaceable child does not take the front
    // from an element already there; with three elements it is 1, 2 or 3, the last meaning append.
    const std::size_t at = 1 + Random::next() % m_elements.size();
    m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(at), child);
}

// Visible fixed children go in first, in child order, and the replaceable ones are then scattered
// among them. The spacing must be settled before this, because the extent is built from it: five
// elements at 100 give 400.
void GalleryWidget::collectElements()
{
    m_elements.clear();
    for (Widget* child : getChildren())
        if (child->isVisible() && !child->isReplaceable())
            m_elements.push_back(child);
    for (Widget* child : getChildren())
        if (child->isVisible() && child->isReplaceable())
            placeReplaceable(child);
    m_extent = m_elements.empty() ? 0.0f : m_spacing * static_cast<float>(m_elements.size() - 1);
}

void GalleryWidget::arrangeElements()
{
    m_drawList.clear();
    const float width = getBounds().width;
    // Without a width nothing can be placed (and the depth would divide by zero).
    if (m_elements.empty() || width <= 0.0f)
        return;
    const ofPoint pivot = getPivot();
    const float s = m_position + m_dragOffset;
    float x = s + pivot.x;
    // Dragging beyond either end moves the row less and less.
    if (s > 0.0f)
        x = std::pow(s, 0.7f) + pivot.x;
    else if (s < -m_extent)
        x = -m_extent - std::pow(-m_extent - s, 0.7f) + pivot.x;

    const ofPoint centre(width / 2.0f, getBounds().height / 2.0f, 0.0f);
    for (Widget* element : m_elements) {
        // Depth is 1 at the pivot and falls with distance. Half a width away it is cos(0.5), about
        // 0.88, and its sixth power shrinks and fades the element to about 0.46.
        const float depth = std::cos((x - pivot.x) / width);
        const float fade = std::pow(depth, 6.0f);
        // Taken from the original scale: a factor applied to the current one would shrink the
        // element further at each pass.
        element->setScale(fade * element->getOriginalScale().x);
        element->setAlpha(fade);
        const float w = m_elementWidth < 0.0f ? element->getRect().width : m_elementWidth;
        const float h = m_elementHeight < 0.0f ? element->getRect().height : m_elementHeight;
        element->setRect(ofRectangle(x - w / 2.0f, pivot.y - h / 2.0f, w, h));
        const float cx = x;
        const float cy = pivot.y;
        // In a gallery 600 wide, an element 200 wide can enter the list only while its centre is
        // less than 400 from the middle. One left out is still placed, but neither drawn nor found
        // by a tap.
        if (std::fabs(cx - centre.x) < (width + element->getRect().width) / 2.0f &&
            std::fabs(cy - centre.y) < width / 2.0f)
            m_drawList.emplace_back(element, depth);
        const float rays = std::cos(std::numbers::pi_v<float> * (x - pivot.x) / width);
        for (Widget* child : element->getChildren())
            if (child->getName() == "rays" || child->getName() == "rays_down")
                child->setAlpha(rays * rays);
        x += m_spacing;
    }
    // Stable like std::stable_sort, without the buffer that one allocates every frame; the list
    // holds the few elements in sight.
    for (std::size_t i = 1; i < m_drawList.size(); ++i)
        for (std::size_t j = i; j > 0 && m_drawList[j].second < m_drawList[j - 1].second; --j)
            std::swap(m_drawList[j], m_drawList[j - 1]);
}

void GalleryWidget::arrangeChildren()
{
    Widget::arrangeChildren();
    arrangeElements();
}

void GalleryWidget::removeChild(Widget* child)
{
    // Neither list may keep a child that is gone.
    std::erase_if(m_drawList, [child](const auto& entry) { return entry.first == child; });
    if (std::erase(m_elements, child) > 0)
        m_extent = m_elements.empty() ? 0.0f : m_spacing * static_cast<float>(m_elements.size() - 1);
    Widget::removeChild(child);
    arrangeElements();
}

void GalleryWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    const float ms = static_cast<float>(dt.milliseconds());
    // The wheel comes first and holds back the rest until its speed has died down. While a finger
    // is down, nothing below moves the position. Otherwise the row coasts, and a set target wins
    // over the pull back from an end, which wins over snapping to the nearest element.
    if (std::fabs(m_wheelVelocity) > 0.001f) {
        m_wheelVelocity = m_wheelVelocity / (ms * kFriction * 0.01f + 1.0f);
        m_position += ms * m_wheelVelocity * 0.05f;
    } else if (!m_touching) {
        const float k = 1.0f / (ms * kFriction * 0.01f + 1.0f);
        m_dragVelocity = m_dragVelocity * k;
        m_position += ms * m_dragVelocity.x * 0.05f;
        const float speed = std::fabs(m_dragVelocity.x);
        // Still faster than the limit: the glide waits rather than moving away from its goal.
        const float brake = std::max(0.0f, (kSpeedLimit - speed) / kSpeedLimit);
        if (m_targetSet) {
            // The brake is 1 at rest and 0 from the speed limit up, so a fast coast is not fought.
            // Each call closes part of the gap; under one unit the target is dropped and the
            // snapping below finishes the move.
            m_position += (m_target - m_position) / kApproachDivisor * brake;
            if (std::fabs(m_target - m_position) < 1.0f)
                m_targetSet = false;
        } else if (m_position > 0.0f) {
            m_position += 2.0f * (0.0f - m_position) / kApproachDivisor;
        } else if (m_position < -m_extent) {
            m_position += 2.0f * (-m_extent - m_position) / kApproachDivisor;
        } else if (speed < kSpeedLimit) {
            const float nearest = m_spacing * static_cast<float>(roundedSteps(m_position));
            m_position += (nearest - m_position) / kApproachDivisor * brake;
        }
    }
    arrangeElements();
}

void GalleryWidget::draw()
{
    if (!isVisible())
        return;
    beginDraw();
    if (m_noClipping) {
        ofPushClip();
        widgetServices().popClip();
    }
    drawContent();
    // Ascending depth: the element nearest the pivot is drawn last, over its neighbours, and
    // touchUp relies on finding it at the back of the list.
    for (const auto& [child, depth] : m_drawList)
        child->draw();
    if (m_noClipping)
        ofPopClip();
    endDraw();
}

void GalleryWidget::cancelDrawList()
{
    for (const auto& [child, depth] : m_drawList)
        child->touchCancelled(ofPoint(0.0f, 0.0f, 0.0f));
}

bool GalleryWidget::touchDown(const ofPoint& point)
{
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    // Only a touch the gallery takes starts a drag: one elsewhere on the screen would
    // otherwise freeze it mid-glide, with no release ever coming.
    if (!getBounds().containsStrictly(local))
        return false;
    cancelDrawList();
    (void)Widget::touchDown(point);
    // Taking hold stops coasting, glide and wheel. The wheel speed must be cleared too: update
    // tests it before m_touching and would go on moving the row under the finger.
    m_dragVelocity = ofPoint();
    m_touchStart = local;
    m_lastTouch = local;
    m_touching = true;
    m_targetSet = false;
    m_wheelVelocity = 0.0f;
    return true;
}

void GalleryWidget::touchMoved(const ofPoint& point)
{
    Widget::touchMoved(point);
    if (!m_touching)
        return;
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    // Measured from the start of the touch and kept apart from the position until release. The
    // velocity is the last move alone, so a finger that slows before release leaves little
    // coasting.
    m_dragOffset = local.x - m_touchStart.x;
    m_dragVelocity = local - m_lastTouch;
    m_lastTouch = local;
}

void GalleryWidget::touchUp(const ofPoint& point)
{
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    if (std::fabs(m_dragOffset) < kTapDistance) {
        Widget* tapped = nullptr;
        for (auto it = m_drawList.rbegin(); it != m_drawList.rend(); ++it) {
            if (it->first->getRect().containsStrictly(local)) {
                tapped = it->first;
                break;
            }
        }
        if (tapped != nullptr && tapped == m_drawList.back().first) {
            if (getCapturedChild() == tapped) {
                Widget::touchUp(point);
            } else {
                Widget::touchCancelled(point);
                tapped->touchUp(local);
            }
        } else {
            // A side child is not pressed: it only comes to the front.
            Widget::touchCancelled(point);
            if (tapped != nullptr) {
                const auto found = std::find(m_elements.begin(), m_elements.end(), tapped);
                glideTo(found != m_elements.end() ? static_cast<int>(found - m_elements.begin()) : elementCount() - 1);
            }
        }
    } else {
        cancelDrawList();
        Widget::touchCancelled(point);
    }
    m_touching = false;
    // Folding the offset into the position keeps their sum, which the layout uses, so the row does
    // not jump at release.
    m_position += m_dragOffset;
    m_dragOffset = 0.0f;
}

bool GalleryWidget::scrollWheel(float delta)
{
    if (delta == 0.0f)
        return true;
    const float v = -0.75f * delta;
    // A positive delta moves towards later elements. At an end, the wheel is ignored in the
    // outward direction but still works inward.
    if ((m_position > -m_extent && v < 0.0f) || (m_position < 0.0f && v > 0.0f))
        m_wheelVelocity = v * m_wheelMult;
    if (m_wheelVelocity != 0.0f)
        m_dragVelocity.y = 0.0f;
    return true;
}

void GalleryWidget::onShow()
{
    Widget::onShow();
    m_touching = false;
    if (m_spacing < 0.0f)
        m_spacing = getBounds().width / 2.0f;
    collectElements();
    if (m_defaultElement >= 0) {
        glideTo(m_defaultElement);
        return;
    }
    if (m_targetSet)
        return;
    Config* store = Application::currentConfig();
    long saved = store != nullptr ? store->getLong(selectedKey()) : 0;
    const long last = static_cast<long>(elementCount()) - 1;
    if (saved < -1 || saved > std::max(last, 0L)) {
        ofLog(OF_ERROR, "configuration: %s %ld is outside the gallery's %d elements; the first is shown",
              selectedKey().c_str(), saved, elementCount());
        saved = 0;
    }
    // Placed at once, without a glide: index 3 at a spacing of 100 is -300. When the stored
    // version differs from the device's, the new one is stored and the row glides from here to the
    // first element.
    m_position = -m_spacing * static_cast<float>(saved);
    Device* device = Device::instance();
    if (store != nullptr && device != nullptr) {
        const std::string version = device->getVersion();
        if (store->getString(kVersionKey) != version) {
            store->setString(kVersionKey, version);
            glideTo(0);
        }
    }
}

void GalleryWidget::onHide()
{
    if (Config* store = Application::currentConfig())
        store->setLong(selectedKey(), currentIndex());
    Widget::onHide();
}
