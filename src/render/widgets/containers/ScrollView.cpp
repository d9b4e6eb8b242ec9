/*
 * Scrolls a separate content widget inside the view's rect by drag, fling, wheel or request. Child
 * operations and lifecycle calls are forwarded to that content by hand. touchDown offers a touch
 * to the content, touchMoved decides whether it becomes a drag, and touchUp turns the last step
 * into a velocity. While no drag is on, update lets the velocity carry the content through
 * glideAxis, then moves the slider to match. Wheel and scroll requests only set velocities, so
 * they share that path. A content-changed event sets a flag that the next update answers with a
 * new layout.
 */
#include "render/widgets/containers/ScrollView.h"

#include "core/app/Application.h"
#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

const ofPoint kCancelPoint(-1.0f, -100000.0f, 0.0f);

// A missing attribute gives the default, but a present one is true only for exactly "true" or "1";
// "yes" or "TRUE" reads as false.
bool readTrueOrOne(const TiXmlElement* element, const char* name, bool defaultValue)
{
    const char* text = element->Attribute(name);
    if (text == nullptr)
        return defaultValue;
    const std::string value = text;
    return value == "true" || value == "1";
}

ScalingImage* takeImage(const std::string& path)
{
    if (path.empty())
        return nullptr;
    ImageManager* images = pictureServices().getImageManager();
    return images != nullptr ? images->getImage(path, false) : nullptr;
}

// Releases by path, so the path must still be the one the image was taken with. The pointer is
// cleared even without an image manager, and a null image, such as an arrow that was not loaded,
// is skipped.
void giveBackImage(const std::string& path, ScalingImage*& image)
{
    if (image != nullptr)
        if (ImageManager* images = pictureServices().getImageManager())
            images->releaseImage(path);
    image = nullptr;
}

} // namespace

ScrollView::ScrollView()
{
    init();
}

ScrollView::ScrollView(const std::string& name) : Widget(name)
{
    init();
}

// The content keeps the view as its parent (for world matrices, paths and inherited
// properties) without standing in the view's own child list.
void ScrollView::init()
{
    m_content = std::make_unique<ContentWidgetLocal>("content");
    // The qualified call is essential: this class's own addChild forwards to m_content and would
    // add the content to itself.
    Widget::addChild(m_content.get(), kDefaultZ, false);
    Widget::getChildren().clear();
}

ScrollView::~ScrollView()
{
    unlistenAll();
    // Detaches the content through the base class while it still exists; the override would look
    // for it among its own children.
    Widget::removeChild(m_content.get());
    m_content.reset();
}

// ---- the content's children

void ScrollView::addChild(Widget* child, int z, bool sort)
{
    if (child != nullptr)
        child->setPivot(ofPoint(0.0f, 0.0f, 0.0f));
    m_content->addChild(child, z, sort);
}

void ScrollView::removeChild(Widget* child)
{
    // Drops the remembered pointer before the child leaves, so it cannot refer to a widget that is
    // no longer in the content.
    if (child == m_lastContentChild)
        m_lastContentChild = nullptr;
    m_content->removeChild(child);
}

Widget* ScrollView::findChild(const std::string& name, bool recursive)
{
    return m_content->findChild(name, recursive);
}

void ScrollView::setButtonDelegate(ZButtonDelegate* delegate, bool recursive)
{
    m_content->setButtonDelegate(delegate, recursive);
}

const std::vector<Widget*>& ScrollView::getChildren() const
{
    // The const reference selects the const overload of getChildren; the unique_ptr alone would
    // give access to the non-const one.
    const Widget& content = *m_content;
    return content.getChildren();
}

std::vector<Widget*>& ScrollView::getChildren()
{
    return m_content->getChildren();
}

void ScrollView::arrangeChildren()
{
    m_content->arrangeChildren();
}

void ScrollView::clearContent()
{
    m_lastContentChild = nullptr;
    m_content->removeAllChildren();
}

void ScrollView::setScrollAxes(bool vertical, bool horizontal)
{
    m_vertical = vertical;
    m_horizontal = horizontal;
}

// Hidden children take no room. In a vertical list with leading offset 10 and heights 40 and 60,
// the children land at 10 and 50. When both axes are on, the horizontal branch wins: stacking
// starts at 0 and each child keeps its y.
bool ScrollView::fitToChildren(bool)
{
    m_relayoutRequested = false;
    if (m_autoLayout) {
        float cursor = m_horizontal ? 0.0f : static_cast<float>(m_leadingOffset);
        for (Widget* child : m_content->getChildren()) {
            if (!child->isVisible())
                continue;
            const ofRectangle& r = child->getRect();
            if (m_horizontal) {
                child->setPosition(cursor, r.y);
                cursor += r.width;
            } else {
                child->setPosition(r.x, cursor);
                cursor += r.height;
            }
        }
    }
    m_content->Widget::fitToChildren(true);
    // The offset is added to the height after the content has been fitted, also when auto layout
    // is off.
    if (m_leadingOffset >= 1) {
        ofRectangle r = m_content->getRect();
        r.height += static_cast<float>(m_leadingOffset);
        m_content->setRect(r);
    }
    return true;
}

// ---- XML and lifecycle

void ScrollView::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_sliderPath = resolvePath(basePath, getAttrString(element, "slider", "/interface/scroller.png"));

    // Reset first, so a missing attribute or an unknown word means Auto.
    m_sliderMode = SliderMode::Auto;
    if (const char* mode = element->Attribute("slider_mode")) {
        const std::string text = mode;
        if (text == "none")
            m_sliderMode = SliderMode::None;
        else if (text == "always")
            m_sliderMode = SliderMode::Always;
    }

    // Matches substrings in order, so a text holding both "hor" and "ver" scrolls horizontally
    // only. A missing attribute means vertical, and an unrecognised word such as "both" enables
    // both axes.
    const std::string scroll = getAttrString(element, "scroll", "ver");
    if (scroll.find("hor") != std::string::npos)
        setScrollAxes(false, true);
    else if (scroll.find("ver") != std::string::npos)
        setScrollAxes(true, false);
    else if (scroll.find("none") != std::string::npos)
        setScrollAxes(false, false);
    else
        setScrollAxes(true, true);

    m_autoLayout = getAttrInt(element, "auto_layout", 1) != 0;
    // The default is the view's width, so this has to come after Widget::loadFromXml at the top.
    m_sliderPosition.x = static_cast<float>(getAttrInt(element, "sliderx", static_cast<int>(getRect().width)));
    m_leadingOffset = getAttrInt(element, "y_offset", 0);
    m_arrowUpPath = resolvePath(basePath, getAttrString(element, "arrow_image_up", "/interface/arrow_shop_up.png"));
    m_arrowDownPath =
        resolvePath(basePath, getAttrString(element, "arrow_image_down", "/interface/arrow_shop_down.png"));
    m_arrowFlag = readTrueOrOne(element, "arrow_vertical_show", true);
    m_forceBorder = readTrueOrOne(element, "force_border", false);
    m_cullMode = getAttrInt(element, "clip", 0) == 1;
}

void ScrollView::onShow()
{
    Widget::onShow();
    m_content->onShow();
    m_userScrolled = false;
    // The layout must precede the scroll request, because scrollToChild computes its glide from
    // the child's position.
    fitToChildren();
    takeScrollRequest();
    listen(kEventScrollviewContentChanged);
}

void ScrollView::onHide()
{
    unlisten(kEventScrollviewContentChanged);
    m_content->onHide();
    Widget::onHide();
}

void ScrollView::onActivate()
{
    Widget::onActivate();
    m_content->onActivate();
}

void ScrollView::onDeactivate()
{
    m_content->onDeactivate();
    Widget::onDeactivate();
}

void ScrollView::onLoadResources(bool async)
{
    m_sliderImage = takeImage(m_sliderPath);
    if (m_arrowFlag) {
        m_arrowDownImage = takeImage(m_arrowDownPath);
        m_arrowUpImage = takeImage(m_arrowUpPath);
    }
    Widget::onLoadResources(async);
    m_content->onLoadResources(async);
}

void ScrollView::onUnloadResources()
{
    giveBackImage(m_sliderPath, m_sliderImage);
    giveBackImage(m_arrowDownPath, m_arrowDownImage);
    giveBackImage(m_arrowUpPath, m_arrowUpImage);
    Widget::onUnloadResources();
    m_content->onUnloadResources();
}

bool ScrollView::processEvent(Event* event)
{
    // Only marks the layout as stale, so several events between two updates cost one pass;
    // fitToChildren clears the mark.
    if (event != nullptr && event->name == kEventScrollviewContentChanged)
        m_relayoutRequested = true;
    return false;
}

void ScrollView::takeScrollRequest()
{
    Application* application = Application::instance();
    if (application == nullptr)
        return;
    std::string message = application->getMessageQueue().takeMessage(kScrollQueue);
    // An empty queue becomes an empty JSON object, which the isEmpty test below turns into an
    // early return.
    if (message.empty())
        message = "{}";
    const Json json(message);
    if (json.isEmpty())
        return;
    const std::string scrollId = json.get("scrollID").toString();
    // A request without a scrollID is accepted by whichever view takes it; a named one must match
    // this widget's name.
    if (!scrollId.empty() && scrollId != getName())
        return;
    // Not recursive, in line with scrollToChild, which accepts direct children of the content
    // only.
    if (Widget* item = m_content->findChild(json.get("itemID").toString(), false))
        scrollToChild(item);
}

// ---- motion

void ScrollView::glideAxis(float dtSeconds, float& p, float extent, float viewExtent, float& v)
{
    if (std::fabs(v) > kMinVelocity) {
        // Exact solution for a velocity decaying as exp(k * t), with distance (f - 1) * v / k, so
        // a free glide does not depend on the frame rate. For v = 350 and 0.1 s, f is about 0.704:
        // the content moves about 29.5 and v drops to about 246.
        const auto f = static_cast<float>(std::exp(static_cast<double>(kFriction) * dtSeconds));
        p += (f - 1.0f) * v / kFriction;
        v *= f;
    }
    // Past the start, each update halves the overshoot and damps the velocity: p = 40 becomes 20.
    // This step is per call, not scaled by time.
    if (p > 0.0f) {
        p *= kOvershootKeep;
        v *= kOvershootDamping;
    }
    // The same pull at the far end: view 300, extent 500 and p = -240 leave a gap of 40, so p
    // becomes -220.
    if (p + extent < viewExtent) {
        p += (viewExtent - (p + extent)) * kOvershootKeep;
        v *= kOvershootDamping;
    }
}

void ScrollView::update(const ZTime& dt)
{
    if (m_relayoutRequested)
        fitToChildren();

    const ofRectangle& view = getRect();
    ofRectangle content = m_content->getRect();
    // Content shorter than the view is stretched to it. Otherwise glideAxis would see a gap at the
    // far end even at position 0 and push the content away from the start.
    if (content.width < view.width || content.height < view.height) {
        content.width = std::max(content.width, view.width);
        content.height = std::max(content.height, view.height);
        m_content->setRect(content);
    }

    Widget::update(dt);

    if (m_dragging) {
        // During a drag the finger sets the position, so only the time since the last move is
        // counted; touchMoved takes it as the step's duration.
        m_timeSinceLastMove += dt;
    } else {
        const auto seconds = static_cast<float>(dt.toSeconds());
        ofPoint p = m_content->getPosition();
        const ofRectangle& c = m_content->getRect();
        if (m_vertical)
            glideAxis(seconds, p.y, c.height, view.height, m_velocityY);
        if (m_horizontal)
            glideAxis(seconds, p.x, c.width, view.width, m_velocityX);
        m_content->setPosition(p);
    }

    // Runs after the glide, so the slider follows this frame's position and not the previous one.
    updateSlider(dt);
    m_content->update(dt);
    if (m_sliderImage != nullptr && getScrollFraction() < kArrowBlinkFraction)
        m_arrowBlinkTimer += dt;
}

void ScrollView::updateSlider(const ZTime& dt)
{
    if (m_sliderImage == nullptr)
        return;
    const ofRectangle& view = getRect();
    const ofRectangle& content = m_content->getRect();
    // Maps the scroll range onto the slider's free track: content 900, view 300 and picture 60
    // give range 600 and track 240, so a content position of -150 puts the slider at 60. The clamp
    // holds it on the track while the content overshoots, and content that fits returns 0 before
    // the division.
    const auto follow = [](float contentPos, float contentExtent, float viewExtent, float pictureExtent) {
        const float range = std::max(contentExtent - viewExtent, 0.0f);
        if (range == 0.0f)
            return 0.0f;
        const float track = std::max(viewExtent - pictureExtent, 0.0f);
        return ofClamp(track * -contentPos / range, 0.0f, track);
    };
    // A held drag freezes the timer, so the countdown starts when the finger lifts. It stops at
    // zero, and from then on the slider position is no longer updated.
    const auto runDown = [&](ZTime& timer) {
        if (m_dragging)
            return;
        timer -= dt;
        if (timer <= ZTime::zero)
            timer = ZTime::zero;
    };
    if (m_verticalSliderTimer > ZTime::zero)
        m_sliderPosition.y = follow(content.y, content.height, view.height, m_sliderImage->getHeight());
    runDown(m_verticalSliderTimer);
    if (m_horizontalSliderTimer > ZTime::zero)
        m_horizontalSliderPosition = follow(content.x, content.width, view.width, m_sliderImage->getWidth());
    runDown(m_horizontalSliderTimer);
}

float ScrollView::getScrollFraction() const
{
    if (m_sliderImage == nullptr)
        return 0.0f;
    const ofRectangle& original = getOriginalRect();
    // A picture as long as the view leaves no track: the list counts as at its start.
    if (m_horizontal) {
        const float track = original.width - m_sliderImage->getWidth();
        return track != 0.0f ? m_horizontalSliderPosition / track : 0.0f;
    }
    const float track = original.height - m_sliderImage->getHeight();
    return track != 0.0f ? m_sliderPosition.y / track : 0.0f;
}

void ScrollView::scrollToChild(Widget* child)
{
    // The parent test ensures that the child's rect is in content coordinates, which the sums
    // below rely on. A drag in progress takes precedence over the glide.
    if (child == nullptr || m_dragging || child->getParent() != m_content.get())
        return;
    const ofPoint content = m_content->getPosition();
    if (m_vertical)
        m_velocityY = (child->getRect().y + content.y - static_cast<float>(m_leadingOffset)) * kFriction;
    if (m_horizontal)
        m_velocityX = (child->getRect().x + content.x) * kFriction;
}

void ScrollView::scrollToStart()
{
    m_content->setPosition(0.0f, 0.0f);
    // Since kFriction is negative, this is a positive velocity that pushes the content past its
    // start; glideAxis then pulls it back.
    if (m_horizontal)
        m_velocityX = -100.0f * kFriction;
    else
        m_velocityY = -100.0f * kFriction;
}

// ---- touches

bool ScrollView::touchDown(const ofPoint& point)
{
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    if (!getBounds().containsStrictly(local))
        return false;
    m_lastTouch = local;
    m_lastDelta = ofPoint();
    m_dragDistance = 0;
    m_timeSinceLastMove = ZTime::zero;
    m_lastStepDuration = ZTime::zero;
    m_velocityY = 0.0f;
    // If the content takes the touch, its meaning stays open until the first movement; if not, the
    // drag starts at once. The view claims the touch in both cases.
    const bool taken = m_content->touchDown(local);
    m_pending = taken;
    m_dragging = !taken;
    return true;
}

void ScrollView::cancelContentTouch()
{
    // A cancel, not a release far away: what the touch started returns to rest.
    m_content->touchCancelled(kCancelPoint);
}

void ScrollView::touchMoved(const ofPoint& point)
{
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    if (m_pending) {
        // Only movement along enabled axes counts, so a purely sideways move on a vertical list
        // stays pending and goes to the content.
        const float m = (m_vertical ? std::fabs(local.y - m_lastTouch.y) : 0.0f) +
                        (m_horizontal ? std::fabs(local.x - m_lastTouch.x) : 0.0f);
        m_dragging = m > 0.0f;
        if (m == 0.0f) {
            m_content->touchMoved(local);
            return;
        }
        m_pending = false;
        // With both flags false, this and later moves go to the content until the next touchDown.
        if (contentKeepsDrag(ofPoint(local.x - m_lastTouch.x, local.y - m_lastTouch.y, 0.0f)))
            m_dragging = false;
    }
    if (!m_pending && !m_dragging)
        m_content->touchMoved(local);
    if (!m_dragging)
        return;

    m_lastDelta = ofPoint(local.x - m_lastTouch.x, local.y - m_lastTouch.y, local.z - m_lastTouch.z);
    // Adds up the path and not the net displacement: 6 out and 6 back make 12, which exceeds
    // kTapLimit and cancels the content's touch.
    m_dragDistance =
        static_cast<int>(std::fabs(m_lastDelta.x) + std::fabs(m_lastDelta.y) + static_cast<float>(m_dragDistance));
    if (m_dragDistance > kTapLimit)
        cancelContentTouch();
    // Saved before the counter restarts, because touchUp divides the last delta by this duration.
    m_lastStepDuration = m_timeSinceLastMove;
    m_timeSinceLastMove = ZTime::zero;

    const ofPoint content = m_content->getPosition();
    float x = content.x;
    float y = content.y;
    if (m_horizontal) {
        x += m_lastDelta.x;
        m_horizontalSliderTimer = ZTime::fromSeconds(kSliderFadeSeconds);
    }
    if (m_vertical) {
        y += m_lastDelta.y;
        m_verticalSliderTimer = ZTime::fromSeconds(kSliderFadeSeconds);
        m_userScrolled = true;
    }
    // Without a forced border the content may be dragged past its ends; glideAxis brings it back
    // after release.
    if (!m_forceBorder) {
        m_content->setPosition(x, y);
        m_lastTouch = local;
        return;
    }
    // Steps that would leave the scroll range are refused, and the finger has to come
    // back to where the content stopped before it follows again.
    const ofRectangle& view = getRect();
    const ofRectangle& c = m_content->getRect();
    if (m_horizontal) {
        if (x < 0.0f && x + c.width - view.width > 0.0f) {
            m_content->setPosition(x, y);
            m_lastTouch = local;
        } else {
            m_lastDelta = ofPoint();
        }
    }
    if (m_vertical) {
        // With content 500 and view 300, y must lie strictly between -200 and 0.
        if (y < 0.0f && y + c.height - view.height > 0.0f) {
            m_content->setPosition(x, y);
            m_lastTouch = local;
        } else {
            // Clearing the delta also stops touchUp from turning a refused step into a fling.
            m_lastDelta = ofPoint();
        }
    }
}

void ScrollView::touchUp(const ofPoint& point)
{
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    if (!m_dragging) {
        m_content->touchUp(local);
        return;
    }
    // A short drag still counts as a tap; a longer one has already cancelled the content's touch
    // in touchMoved.
    if (m_dragDistance <= kTapLimit)
        m_content->touchUp(local);
    // The fling takes the speed of the last step: 12 in 0.016 s gives 750 per second. Moves that
    // arrive without an update between them leave a duration of zero, and then no velocity is set.
    const double step = m_lastStepDuration.toSeconds();
    if (m_horizontal && m_lastDelta.x != 0.0f && step > 0.0)
        m_velocityX = static_cast<float>(m_lastDelta.x / step);
    if (m_vertical && m_lastDelta.y != 0.0f && step > 0.0)
        m_velocityY = static_cast<float>(m_lastDelta.y / step);
    m_dragDistance = 0;
    m_dragging = false;
    m_pending = false;
    m_timeSinceLastMove = ZTime::zero;
    m_lastStepDuration = ZTime::zero;
}

void ScrollView::touchCancelled(const ofPoint& point)
{
    m_content->touchCancelled(getLocalMatrix().inverted().apply(point));
    m_dragDistance = 0;
    // Hands the position back to update, which skips glideAxis for as long as this flag is set.
    m_dragging = false;
    m_pending = false;
    m_timeSinceLastMove = ZTime::zero;
    m_lastStepDuration = ZTime::zero;
}

bool ScrollView::scrollWheel(float delta)
{
    return scrollWheel(ofPoint(0.0f, delta, 0.0f));
}

bool ScrollView::scrollWheel(const ofPoint& delta)
{
    // Only the view under the pointer takes the wheel, so a neighbour gets its own.
    const ofPoint pointer = getInverseWorldMatrix().apply(widgetServices().getLastTouchPoint());
    if (!getBounds().containsStrictly(pointer))
        return false;
    const ofRectangle& view = getRect();
    const ofRectangle& c = m_content->getRect();
    if (m_vertical) {
        // A negative delta moves towards the start and a positive one towards the end. At the
        // matching limit the wheel is still consumed, but no velocity is added.
        if ((c.y >= 0.0f && delta.y < 0.0f) || (c.y + c.height <= view.height && delta.y > 0.0f))
            return true;
        // Adds to the current velocity, so quick turns accumulate. From rest, a delta of 10 gives
        // about -35, enough for a free glide of nearly 10.
        m_velocityY += kFriction * delta.y;
        m_verticalSliderTimer = ZTime::fromSeconds(kSliderFadeSeconds);
    }
    if (m_horizontal) {
        if ((c.x >= 0.0f && delta.x < 0.0f) || (c.x + c.width <= view.width && delta.x > 0.0f))
            return true;
        m_velocityX += kFriction * delta.x;
        m_verticalSliderTimer = ZTime::fromSeconds(kSliderFadeSeconds);
    }
    return true;
}
