/*
 * Switches between the help and the universe advert by posting hide and show events, while
 * m_elapsed counts frame time towards the limit of the current state. onShow draws the first wait,
 * update calls tryShowUniverse once that wait is over, and showHelp takes over when the show time
 * ends or the button is clicked. Both switches reset m_elapsed and draw the next limit.
 */
#include "universe/VimbleUniverseWidget.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "universe/PromoButtonSelector.h"
#include "universe/UniverseSettings.h"

#include <string>
#include <vector>

void VimbleUniverseWidget::onShow()
{
    Widget::onShow();
    Widget* child = findChild("universe");
    if (auto* selector = dynamic_cast<PromoButtonSelector*>(child))
        selector->setOuter(this);
    else if (auto* button = dynamic_cast<ZButton*>(child))
        button->setDelegate(this);
    // Hidden (the universe is off), it times nothing and leaves the game's random draws alone.
    if (isVisibleInTree())
        m_waitTime = universe::randomDuration(cfg::kPromoUniverseTimeout);
    m_state = kHelp;
}

void VimbleUniverseWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    m_elapsed += dt;
    // The else allows one switch per frame at most, even when the new limit is zero.
    if (m_state == kUniverse && m_elapsed >= m_showTime)
        showHelp();
    else if (m_state == kHelp && m_elapsed >= m_waitTime)
        (void)tryShowUniverse();
}

bool VimbleUniverseWidget::tryShowUniverse()
{
    // Asked every frame until the universe shows: keys made once, so the frame allocates nothing.
    static const std::string showSelfPromo = cfg::kSocialNetShowSelfPromo;
    static const std::string notifications = cfg::kOptionsNotifications;
    const Config* settings = universe::config();
    if (settings == nullptr || !settings->getBool(showSelfPromo) || !universe::progressReached() ||
        !settings->getBool(notifications))
        return false;
    // When the selector finds nothing to choose, the help stays and m_elapsed keeps its value, so
    // the next frame asks again. A plain button skips this step.
    if (auto* selector = dynamic_cast<PromoButtonSelector*>(findChild("universe"))) {
        if (!selector->choose())
            return false;
    }
    showUniverse();
    return true;
}

void VimbleUniverseWidget::showUniverse()
{
    post("help_hide");
    post("universe_show");
    m_elapsed = ZTime();
    m_showTime = universe::randomDuration(cfg::kPromoUniverseShowtime);
    m_state = kUniverse;
}

void VimbleUniverseWidget::showHelp()
{
    post("help_show");
    post("universe_hide");
    m_elapsed = ZTime();
    m_waitTime = universe::randomDuration(cfg::kPromoUniverseTimeout);
    m_state = kHelp;
}

void VimbleUniverseWidget::post(const char* name)
{
    std::vector<std::string> play{"play"};
    dispatchNamedEvent(name, static_cast<Widget*>(this), &play);
}
