/*
 * Keeps the identity of a shown element, as a record, a name or both, and turns touches into
 * delegate calls. When a record is set its name wins: refreshFromElement copies it over the stored
 * one, and being virtual it is also the hook through which derived pictures rebuild their look.
 * Touch points arrive in the parent's coordinates and reach the delegate in the picture's own.
 * Fonts are loaded on request through loadFont, not by showing, and are dropped on hiding.
 */
#include "play/pictures/BaseElementImage.h"

#include "core/app/Application.h"
#include "core/events/EventBus.h"
#include "play/pictures/ElementImageDelegate.h"
#include "render/font/FontManager.h"

namespace {

// An explicit widget name wins, then the element name: ("fire", "") gives "fire" and ("", "")
// gives "empty".
std::string widgetNameFor(const std::string& elementName, const std::string& widgetName)
{
    if (!widgetName.empty())
        return widgetName;
    return elementName.empty() ? "empty" : elementName;
}

} // namespace

BaseElementImage::BaseElementImage(const std::string& elementName, const std::string& widgetName)
    : Widget(widgetNameFor(elementName, widgetName)), m_elementName(elementName)
{
}

BaseElementImage::BaseElementImage(const Game::ElementInfo* element)
    : m_element(element), m_elementName(element != nullptr ? element->getName() : std::string())
{
}

BaseElementImage::BaseElementImage(const Game::ElementInfo* element, const std::string& widgetName)
    : Widget(widgetName), m_element(element), m_elementName(element != nullptr ? element->getName() : std::string())
{
}

void BaseElementImage::onShow()
{
    Widget::onShow();
    refreshFromElement();
}

void BaseElementImage::onHide()
{
    m_font = nullptr;
    m_smallerFont = nullptr;
    m_smallestFont = nullptr;
    Widget::onHide();
}

// Undoes the picture's local matrix, so hit tests and delegate calls work in the space of
// getBounds.
ofPoint BaseElementImage::toLocal(const ofPoint& point) const
{
    return getLocalMatrix().inverted().apply(point);
}

// Returning false leaves the touch unclaimed. That happens without a delegate, with touches
// disabled, or when the point is outside the bounds.
bool BaseElementImage::touchDown(const ofPoint& point)
{
    const ofPoint local = toLocal(point);
    if (m_delegate == nullptr || !m_touchEnabled || !getBounds().containsStrictly(local))
        return false;
    m_delegate->elementTouchDown(this, local);
    return true;
}

// The bounds are not tested here, so a drag is still reported after the finger leaves the picture.
void BaseElementImage::touchMoved(const ofPoint& point)
{
    if (m_delegate != nullptr)
        m_delegate->elementTouchMoved(this, toLocal(point));
}

void BaseElementImage::touchUp(const ofPoint& point)
{
    if (m_delegate != nullptr)
        m_delegate->elementTouchUp(this, toLocal(point));
    // The handler may have cleared the delegate: then the tap was taken back.
    if (m_delegate != nullptr)
        dispatchZEvent("e_user_interaction", static_cast<Widget*>(this), "{}");
}

void BaseElementImage::touchCancelled(const ofPoint& point)
{
    (void)point;
    if (m_delegate != nullptr)
        m_delegate->elementTouchCancelled(this);
}

// The delegate only learns that the set of touches changed; the answer is the one Widget gives.
bool BaseElementImage::touchesDown(const TouchSet& touches)
{
    if (m_delegate != nullptr)
        m_delegate->elementTouchesChanged(this);
    return Widget::touchesDown(touches);
}

void BaseElementImage::touchesMoved(const TouchSet& touches)
{
    if (m_delegate != nullptr)
        m_delegate->elementTouchesChanged(this);
    Widget::touchesMoved(touches);
}

void BaseElementImage::touchesUp(const TouchSet& touches)
{
    if (m_delegate != nullptr)
        m_delegate->elementTouchesChanged(this);
    Widget::touchesUp(touches);
}

bool BaseElementImage::isVisibleInTree() const
{
    return isVisible();
}

// The centre goes out through the local matrix because touchDown and touchUp apply its inverse;
// the delegate thus receives the centre in the picture's own coordinates.
void BaseElementImage::select()
{
    const ofRectangle& bounds = getBounds();
    const ofPoint centre(bounds.x + bounds.width / 2.0f, bounds.y + bounds.height / 2.0f);
    const ofPoint point = getLocalMatrix().apply(centre);
    (void)touchDown(point);
    touchUp(point);
}

void BaseElementImage::setElementName(const std::string& name)
{
    // The record must go first, or the refresh below would put its name back over the new one.
    m_element = nullptr;
    m_elementName = name;
    refreshFromElement();
}

void BaseElementImage::setElement(const Game::ElementInfo* element)
{
    m_element = element;
    m_elementName = element != nullptr ? element->getName() : std::string();
    refreshFromElement();
}

void BaseElementImage::refreshFromElement()
{
    if (m_element != nullptr)
        m_elementName = m_element->getName();
}

ElementImagesManager2* BaseElementImage::applicationElementImages()
{
    const Application* application = Application::instance();
    return application != nullptr ? application->getElementImagesManager() : nullptr;
}

Widget* BaseElementImage::mostOverlapped(Widget& space, Widget& dragged, const std::vector<Widget*>& candidates,
                                         float* share)
{
    // Only the origin is converted to the shared space. Width and height are taken unchanged, so
    // the areas compare correctly only when no scale lies between a widget and space.
    const auto rectOf = [&space](Widget* widget) {
        const ofPoint at = space.convertPointFrom(ofPoint(0.0f, 0.0f, 0.0f), widget);
        return ofRectangle(at.x, at.y, widget->getBounds().width, widget->getBounds().height);
    };
    const ofRectangle draggedRect = rectOf(&dragged);
    Widget* best = nullptr;
    float bestArea = 0.0f;
    if (share != nullptr)
        *share = 0.0f;
    for (Widget* candidate : candidates) {
        const ofRectangle rect = rectOf(candidate);
        const float area = rect.intersection(draggedRect).area();
        // The overlapped area decides, not the share: 3000 of a 100 x 100 candidate beats a fully
        // covered 50 x 50 one, and share becomes 0.3. On a tie the earlier candidate stays. An
        // overlap of zero never gets here, so the division has a positive area.
        if (area > bestArea) {
            bestArea = area;
            best = candidate;
            if (share != nullptr)
                *share = area / rect.area();
        }
    }
    return best;
}

// With the font "element" the two smaller ones are null, which tells caption code that there is
// nothing to step down to. Without a font manager all three are null.
void BaseElementImage::loadFont()
{
    const FontManager* fonts = FontManager::instance();
    if (fonts == nullptr) {
        m_font = m_smallerFont = m_smallestFont = nullptr;
        return;
    }
    if (ScalingFont* element = fonts->getFont("element")) {
        m_font = element;
        m_smallerFont = nullptr;
        m_smallestFont = nullptr;
        return;
    }
    m_font = fonts->getFont("small");
    m_smallerFont = fonts->getFont("verysmall");
    m_smallestFont = fonts->getFont("veryverysmall");
}
