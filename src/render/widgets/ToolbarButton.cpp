/*
 * Draws a centred picture beneath a button's own content while it is pressed or a short timer
 * runs. touchUp starts the timer, update counts it down, and drawContent asks isHighlighted. The
 * picture is held between onLoadResources and onUnloadResources.
 */
#include "render/widgets/ToolbarButton.h"

#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/PictureServices.h"

#include <tinyxml.h>

void ToolbarButton::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ZButton::loadFromXml(basePath, element);
    if (element != nullptr)
        if (const char* tap = element->Attribute("tap"))
            m_tapImagePath = tap;
}

void ToolbarButton::onLoadResources(bool async)
{
    m_highlightLeft = ZTime();
    ZButton::onLoadResources(async);
    // An asynchronous preload is followed by a second load in Widget::onShow; this check keeps one
    // getImage for one releaseImage.
    if (m_tapImage != nullptr)
        return;
    if (ImageManager* images = pictureServices().getImageManager())
        m_tapImage = images->getImage(m_tapImagePath, false);
}

void ToolbarButton::onUnloadResources()
{
    if (m_tapImage != nullptr)
        if (ImageManager* images = pictureServices().getImageManager())
            images->releaseImage(m_tapImagePath);
    m_tapImage = nullptr;
    ZButton::onUnloadResources();
}

void ToolbarButton::update(const ZTime& dt)
{
    if (m_highlightLeft.milliseconds() > 0)
        m_highlightLeft -= dt;
    ZButton::update(dt);
}

bool ToolbarButton::isHighlighted() const
{
    return m_tapImage != nullptr && (m_highlightLeft.milliseconds() > 0 || isPressed());
}

void ToolbarButton::drawContent()
{
    // isHighlighted is false without a picture, so m_tapImage is not null here.
    if (isHighlighted()) {
        ofSetColor(255, 255, 255, 255);
        const ofRectangle& bounds = getBounds();
        const float w = m_tapImage->getWidth();
        const float h = m_tapImage->getHeight();
        // A picture larger than the button overhangs evenly: width 80 in bounds of 60 starts at
        // -10.
        m_tapImage->draw((bounds.width - w) / 2, (bounds.height - h) / 2);
    }
    ZButton::drawContent();
}

void ToolbarButton::touchUp(const ofPoint& point)
{
    ZButton::touchUp(point);
    // A release outside the button starts no timer.
    if (containsPoint(point))
        m_highlightLeft = ZTime::fromSeconds(0.3);
}
