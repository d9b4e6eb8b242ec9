/*
 * Lists the visible toggles at show and places them; getSelected reads the same list, so a toggle
 * made visible later counts from the next show.
 */
#include "achievements/screen/SocialSelector.h"

#include "achievements/screen/SocialCheck.h"

#include <cmath>

void SocialSelector::onShow()
{
    Widget::onShow();
    m_checks.clear();
    for (Widget* child : getChildren()) {
        auto* check = dynamic_cast<SocialCheck*>(child);
        if (check != nullptr && check->isVisible())
            m_checks.push_back(check);
    }
    arrangeChecks();
}

// Cuts to whole units at each step: two toggles 30.5 wide in a row of 100 total 60 and start at 20
// and 50.
void SocialSelector::arrangeChecks()
{
    float total = 0.0F;
    for (const SocialCheck* check : m_checks)
        total = std::trunc(total + check->getBounds().width);
    float x = std::trunc((getBounds().width - total) * 0.5F);
    for (SocialCheck* check : m_checks) {
        check->setPosition(x, check->getRect().y);
        x = std::trunc(x + check->getBounds().width);
    }
}

void SocialSelector::getSelected(std::vector<std::string>& networks) const
{
    for (const SocialCheck* check : m_checks) {
        if (check->isOn())
            networks.push_back(check->getNetwork());
    }
}
