/*
 * Moves the victims between a shown and a hidden place when a command reaches the widget through
 * the handler registry. Loading reads the victims' offsets and timings, and the first show finds
 * their widgets and works out both places. A command then flips m_shown, and animate builds one
 * chain of a move and a visibility change for each victim that may move. The chains advance only
 * through update, and new commands are dropped until all of them have finished.
 */
#include "minigames/menu/ResetBtnAnimator.h"

#include "animation/Easing.h"
#include "animation/EffectorChain.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/text/XmlReaders.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

ResetBtnAnimator::~ResetBtnAnimator()
{
    // The registry is given a plain pointer to this object, so the name is given up here too, in
    // case the widget goes without being deactivated first.
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().unregisterHandler(m_handlerName, this);
}

void ResetBtnAnimator::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_victims.clear();
    for (const TiXmlElement* child = element->FirstChildElement("Victim"); child != nullptr;
         child = child->NextSiblingElement("Victim")) {
        Victim victim;
        getAttrPointXY(child, "offset", victim.offset);
        victim.duration = getAttrFloat(child, "duration", 1.0f);
        victim.delayShow = getAttrFloat(child, "delayShow", 1.0f);
        // Falls back to the show delay: a victim with only delayShow="0.5" waits 0.5 seconds both
        // ways, and one with neither attribute waits 1 second.
        victim.delayHide = getAttrFloat(child, "delayHide", victim.delayShow);
        victim.name = getAttrString(child, "name", "");
        victim.episode = getAttrString(child, "name_episode", "");
        m_victims.push_back(victim);
    }
    m_handlerName = getAttrString(element, "handler", "");
    m_showStartup = getAttrBool(element, "showStartup", false);
}

void ResetBtnAnimator::onShow()
{
    Widget::onShow();
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().registerHandler(m_handlerName, this);
    // Slides left from an earlier showing are dropped before the victims are placed, or they would
    // go on moving them from the places set below.
    m_effectors.clear();
    m_shown = m_showStartup;
    Widget* root = getRoot();
    if (root == nullptr)
        root = this;
    if (!m_resolved) {
        // Looked up once: the places found now are the victims' homes for good.
        m_resolved = true;
        for (Victim& victim : m_victims) {
            victim.widget = root->findChild(victim.name, true);
            if (victim.widget != nullptr) {
                victim.shownPosition = victim.widget->getPosition();
                // A victim found at (100, 50) with the offset (0, 200) hides at (100, 250).
                victim.hiddenPosition = victim.shownPosition + victim.offset;
            }
        }
    }
    for (const Victim& victim : m_victims) {
        if (victim.widget == nullptr)
            continue;
        victim.widget->setPosition(m_shown ? victim.shownPosition : victim.hiddenPosition);
        victim.widget->setVisible(m_shown);
    }
}

void ResetBtnAnimator::onDeactivate()
{
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().unregisterHandler(m_handlerName, this);
    Widget::onDeactivate();
}

void ResetBtnAnimator::update(const ZTime& dt)
{
    Widget::update(dt);
    m_effectors.update(dt);
}

bool ResetBtnAnimator::processCommand(const std::string& command, const std::vector<std::string>&)
{
    if (command != "toggle" && command != "show" && command != "hide")
        return false;
    // The command counts as handled, but it is dropped, not queued: a "hide" sent during the show
    // slide has to be sent again.
    if (!m_effectors.isFinished())
        return true;
    const bool wanted = command == "toggle" ? !m_shown : command == "show";
    if (wanted != m_shown) {
        // Flipped before animate, which reads m_shown as the state to reach.
        m_shown = wanted;
        animate();
    }
    return true;
}

void ResetBtnAnimator::animate()
{
    m_effectors.clear();
    const GameFlow* flow = widgetServices().getGameFlow();
    for (const Victim& victim : m_victims) {
        const Game* game = flow != nullptr ? flow->getGame(victim.episode) : nullptr;
        // A victim of a locked or unknown game keeps its place and visibility although m_shown has
        // changed.
        if (victim.widget == nullptr || game == nullptr || !game->isUnlocked())
            continue;
        const float delay = m_shown ? victim.delayShow : victim.delayHide;
        auto* move =
            EffectorWidgetMove::createMoveTo(victim.widget, m_shown ? victim.shownPosition : victim.hiddenPosition,
                                             &Easing::bounce, delay, victim.duration);
        // The start is fixed to the opposite place, so the slide does not depend on where the
        // widget stands now.
        move->setFrom(m_shown ? victim.hiddenPosition : victim.shownPosition);
        auto* visible = new EffectorWidgetSetVisible(m_shown);
        visible->setTarget(victim.widget);
        auto* chain = new EffectorChain();
        if (m_shown) {
            // Visible at its hidden place after one delay, sliding home after a second.
            victim.widget->setVisible(false);
            // The delay is used twice, here and in the move: with a delay of 0.5 and a duration of
            // 1 the widget appears at 0.5 seconds, starts at 1 and is home at 2.
            visible->setDelay(ZTime::fromSeconds(delay));
            chain->add(visible, true);
            chain->add(move, true);
        } else {
            // The move comes first so that the widget stays visible while it slides out; with a
            // delay of 0.5 and a duration of 1 it vanishes after 1.5 seconds.
            chain->add(move, true);
            chain->add(visible, true);
        }
        m_effectors.add(chain, true);
    }
}
