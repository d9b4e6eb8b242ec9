/*
 * Asks the game for a property's sum at each show and displays it as an int. The text is set
 * before Label::onShow, so sizing sees the new number.
 */
#include "render/widgets/ReactionPropertyLabel.h"

#include "core/text/OfUtils.h"
#include "game/GameServices.h"

#include <tinyxml.h>

void ReactionPropertyLabel::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Label::loadFromXml(basePath, element);
    if (element != nullptr)
        if (const char* property = element->Attribute("property"))
            m_property = property;
}

void ReactionPropertyLabel::onShow()
{
    setText(false, ofToString(static_cast<int>(GameServices::instance().sumReactionProperty(m_property))));
    Label::onShow();
}
