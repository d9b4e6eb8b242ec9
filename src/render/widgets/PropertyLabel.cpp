/*
 * Remembers the layout's "text" and, when it starts with "$", replaces it at each show with the
 * inherited property, before Label::onShow sizes the label.
 */
#include "render/widgets/PropertyLabel.h"

#include <tinyxml.h>

void PropertyLabel::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Label::loadFromXml(basePath, element);
    if (element != nullptr)
        if (const char* text = element->Attribute("text"))
            m_binding = text;
}

void PropertyLabel::onShow()
{
    if (!m_binding.empty() && m_binding[0] == '$')
        setText(isTextKey(), getInheritedProperty(m_binding.substr(1)));
    Label::onShow();
}
