/*
 * Fills an element picture from layout attributes and, when a queue key is set, lets a waiting
 * message replace the element each time the widget is shown. The caption switch is kept apart from
 * the base class's own flag and acts only when the name is drawn.
 */
#include "play/pictures/ElementWidget.h"

#include "core/events/MessageQueue.h"
#include "core/text/XmlReaders.h"
#include "screens/ScreenServices.h"

#include <tinyxml.h>

// The comparison is case-sensitive, so "Ghost" gives None.
ElementImageState ElementWidget::stateFromFrameName(const std::string& name)
{
    if (name == "solid")
        return ElementImageState::Solid;
    if (name == "noPair")
        return ElementImageState::NoPair;
    if (name == "final")
        return ElementImageState::Final;
    if (name == "ghost")
        return ElementImageState::Ghost;
    if (name == "transparency")
        return ElementImageState::Transparency;
    return ElementImageState::None;
}

void ElementWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    assignElementName(getAttrString(element, "element", getElementName()));
    // 0 hides the caption; the picture keeps the raised place of a shown one.
    m_captionOn = getAttrInt(element, "show_name", 1) != 0;
    m_queueKey = getAttrString(element, "queue_key", "");
    // Without the attribute the current state stays; an unknown text sets None.
    if (const char* frame = element->Attribute("frame"))
        setState(stateFromFrameName(frame));
}

void ElementWidget::onShow()
{
    ElementImage::onShow();
    if (m_queueKey.empty())
        return;
    const std::string message = screenServices().messageQueue().takeMessage(m_queueKey);
    // No message waiting: the element from the layout stays.
    if (message.empty())
        return;
    assignElementName(message);
    // Assigning stores only the name, so the picture must be refreshed to follow it.
    refreshFromElement();
}

void ElementWidget::setElementName(const std::string& name)
{
    assignElementName(name);
}

void ElementWidget::drawName()
{
    if (m_captionOn)
        ElementImage::drawName();
}
