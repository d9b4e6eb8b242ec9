/*
 * Wraps an element picture widget as a scene-graph node. setElement() replaces the widget, the
 * size getters read its bounds, and drawSelf() paints it around the node's origin in the node's
 * colour. update() carries the frame time to the base node, the countdown, the timers and the
 * widget.
 */
#include "minigames/matchtrix/RenderedTetrisElement.h"

#include "core/time/ZTime.h"
#include "minigames/matchtrix/MatchTrixElement.h"
#include "play/pictures/ElementWidget.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetServices.h"

RenderedTetrisElement::RenderedTetrisElement(const MatchTrixElement* element) : m_element(nullptr)
{
    setElement(element);
}

// Defined here because the unique_ptr needs the complete ElementWidget type, which the header only
// declares.
RenderedTetrisElement::~RenderedTetrisElement() = default;

void RenderedTetrisElement::setElement(const MatchTrixElement* element)
{
    m_element = element;
    m_widget.reset();
    if (element == nullptr)
        return;
    m_widget = std::make_unique<ElementWidget>();
    m_widget->setElementName(element->getName());
    m_widget->setState(ElementImageState::Solid);
    m_widget->onShow();
}

int RenderedTetrisElement::getWidth() const
{
    return m_widget ? graphic::truncateToInt(m_widget->getBounds().width) : 0;
}

int RenderedTetrisElement::getHeight() const
{
    return m_widget ? graphic::truncateToInt(m_widget->getBounds().height) : 0;
}

void RenderedTetrisElement::drawSelf()
{
    if (!m_widget)
        return;
    const ofColor& color = getColor();
    // The colour and matrix pushes must both be popped before returning, or the tint and shift
    // would reach later drawing.
    ofPushColorMultiplier(graphic::truncateToInt(color.r), graphic::truncateToInt(color.g),
                          graphic::truncateToInt(color.b), graphic::truncateToInt(color.a));
    ofPushMatrix();
    const ofRectangle& bounds = m_widget->getBounds();
    // A 40 x 60 widget gets its corner at (-20, -30), so the node's position is the picture's
    // middle.
    widgetServices().translate(-bounds.width / 2.0f, -bounds.height / 2.0f);
    m_widget->drawContent();
    ofPopMatrix();
    ofPopColorMultiplier();
}

void RenderedTetrisElement::update(float dt)
{
    graphic::Graphic::update(dt);
    // Stops at the first value not above 0: 0.01 less a step of 0.03 stays at -0.02.
    if (m_busyFor > 0.0f)
        m_busyFor -= dt;
    for (auto& [name, time] : m_timers)
        time += dt;
    if (m_widget)
        m_widget->update(ZTime::fromSeconds(dt));
}
