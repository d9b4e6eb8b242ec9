/*
 * Keeps the toggle's value in the button state itself. onShow sets it anew from the network's
 * connection, so a choice made by touch lasts until the next show.
 */
#include "achievements/screen/SocialCheck.h"

#include "online/SocialShareHelper.h"

#include <tinyxml.h>

void SocialCheck::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ZButton::loadFromXml(basePath, element);
    if (element != nullptr && element->Attribute("social_id") != nullptr)
        m_network = element->Attribute("social_id");
}

void SocialCheck::onShow()
{
    ZButton::onShow();
    setState(SocialShareHelper::instance().isConnected(m_network) ? kOn : kOff);
}

bool SocialCheck::touchDown(const ofPoint& point)
{
    // A touch the base button refuses must not flip the toggle.
    if (!ZButton::touchDown(point))
        return false;
    setState(isOn() ? kOff : kOn);
    return true;
}
