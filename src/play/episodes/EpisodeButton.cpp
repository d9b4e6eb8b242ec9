/*
 * Drives an episode tile from the state of the game whose name the tile bears. refresh() reads
 * that state from GameFlow and passes it on to child widgets found by name; a part that the layout
 * lacks is skipped. It runs at each show and again on each unlock event, which the tile listens
 * for from onShow() until onDeactivate(). The two static checks take the flow as an argument, so
 * they can be used without a tile.
 */
#include "play/episodes/EpisodeButton.h"

#include "animation/AnimationController.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"

#include <tinyxml.h>

namespace {

void showIf(Widget* widget, bool visible)
{
    if (widget != nullptr)
        widget->setVisible(visible);
}

} // namespace

EpisodeButton::~EpisodeButton() = default;

void EpisodeButton::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    // A layout without the attribute gets 1, so the progress part of a completed episode is hidden
    // unless the layout writes 0.
    if (element != nullptr)
        m_hideProgress = getAttrInt(element, "hide_progress", 1) != 0;
}

void EpisodeButton::onShow()
{
    Widget::onShow();
    // An unlock that happened while the tile was not listening is picked up here.
    refresh();
    listen(kUnlockedEvent);
}

void EpisodeButton::onDeactivate()
{
    unlistenAll();
    Widget::onDeactivate();
}

bool EpisodeButton::processEvent(Event* event)
{
    if (event != nullptr && event->name == kUnlockedEvent)
        refresh();
    return false;
}

bool EpisodeButton::isUnlocked(const GameFlow& flow, const Game* game, const std::string& name)
{
    // A null game counts as locked, so the result of getGame() can be passed in unchecked.
    return game != nullptr && game->isUnlocked() && !flow.isKidsSafeBlocked(name);
}

bool EpisodeButton::isNextToPlay(const GameFlow& flow, const std::string& name)
{
    const Game* game = flow.getGame(name);
    if (game == nullptr || game->isCompleted() || !isUnlocked(flow, game, name) || game->getGameType() != "main")
        return false;
    const GamePackages& packages = flow.getGamePackages();
    // The named game is already known to be open and unfinished, so the walk looks for an earlier
    // game that is too. With A completed, B locked, and C and D open, C is reached first and gives
    // true, while D gives false because the walk stops at C. A name outside the chain gives false.
    for (const std::string& member : packages.getChain(packages.getMainGameName(), true)) {
        if (member == name)
            return true;
        const Game* other = flow.getGame(member);
        if (other == nullptr || !other->isUnlocked() || other->isCompleted())
            continue;
        return false;
    }
    return false;
}

void EpisodeButton::refresh()
{
    const GameFlow* flow = widgetServices().getGameFlow();
    const std::string& name = getName();
    const Game* game = flow != nullptr ? flow->getGame(name) : nullptr;
    const bool unlocked = flow != nullptr && isUnlocked(*flow, game, name);
    const bool completed = game != nullptr && game->isCompleted();

    if (auto* play = dynamic_cast<ZButton*>(findChild("play", true))) {
        play->setVisible(unlocked);
        play->setState(completed && play->hasStateImage("ready") ? "ready" : "");
        // A tile without a game leaves its count as the layout wrote it.
        auto* count = dynamic_cast<Label*>(play->findChild("statsElements"));
        if (count != nullptr && game != nullptr) {
            const Localization* localization = Localization::instance();
            // The format receives the number of opened elements first and the visible ones second;
            // a translation has to keep that order. Without a localization the key itself serves
            // as the format.
            const std::string format = localization != nullptr ? localization->getText(kCountKey) : kCountKey;
            count->setText(false, ofFormatStringChecked(format.c_str(), game->getOpenedElements().size(),
                                                        game->getVisibleElements().size()));
            // A run's log tells what a page said, to set beside the play screen's counter.
            ofLog(OF_VERBOSE, "episode page %s shows \"%s\"", getName().c_str(), count->getText().c_str());
        }
    }
    showIf(findChild("ready", true), completed);
    showIf(findChild("locked"), !unlocked);
    // The plain icon is switched only in layouts that also have a locked one; otherwise it would
    // vanish from a locked tile with nothing in its place.
    if (Widget* iconLocked = findChild("icon_locked")) {
        iconLocked->setVisible(!unlocked);
        showIf(findChild("icon"), unlocked);
    }
    showIf(findChild("unloced_progress", true), unlocked && (!m_hideProgress || !completed));
    showIf(findChild("unloced_reset", true), unlocked);
    if (flow != nullptr && isNextToPlay(*flow, name))
        if (auto* animation = dynamic_cast<AnimationController*>(findChild("anim_click_me", true)))
            animation->play(false);
    // This part does not depend on the unlocked state: it is hidden for an episode the kids-safe
    // mode blocks, and stays visible when there is no flow to ask.
    showIf(findChild("icon_buy", true), flow == nullptr || !flow->isKidsSafeBlocked(name));
}
