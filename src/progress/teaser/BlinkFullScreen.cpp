#include "progress/teaser/BlinkFullScreen.h"

#include "progress/teaser/TeaserXml.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetServices.h"

void BlinkFullScreen::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    m_time = ZTime::fromSeconds(readScriptNumber(element, "time", 0.0f, basePath));
    setVisible(false);
}

void BlinkFullScreen::setVisible(bool visible)
{
    Widget::setVisible(visible);
    if (visible)
        m_remaining = m_time;
}

void BlinkFullScreen::update(const ZTime& dt)
{
    Widget::update(dt);
    // A flash without a length of its own is over as soon as it is seen: it never divides.
    if (isVisible() && m_time <= ZTime()) {
        Widget::setVisible(false);
        m_remaining = ZTime();
        return;
    }
    if (m_remaining > ZTime()) {
        m_remaining -= dt;
        if (m_remaining <= ZTime()) {
            Widget::setVisible(false);
            m_remaining = ZTime();
        }
    }
}

int BlinkFullScreen::currentAlpha() const
{
    if (m_time <= ZTime() || m_remaining <= ZTime())
        return 0;
    return static_cast<int>(m_remaining / m_time * 255.0);
}

void BlinkFullScreen::drawContent()
{
    const int alpha = currentAlpha();
    if (alpha > 0) {
        // The whole screen whatever the widget's own rectangle: its origin in local units.
        const ofPoint origin = getInverseWorldMatrix().apply(ofPoint(0.0f, 0.0f, 0.0f));
        ofSetColor(255, 255, 255, alpha);
        ofRect(origin.x, origin.y, widgetServices().getVirtualWidth(), widgetServices().getVirtualHeight());
    }
    ofSetColor(255, 255, 255, 255);
}
