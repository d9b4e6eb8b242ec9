/*
 * Moves the entries of the play menu in and out and carries out its two commands. Both flights
 * start or end at the places the entries have in the layout, never at their current position, so
 * an interrupted move does not shift the list for good. onShow and onButtonClicked only queue the
 * moves; update advances them and onHide drops what is left. Commands are separate from the
 * flights and go to the screen services or the command registry.
 */
#include "screens/menus/PlayMenu.h"

#include "animation/Easing.h"
#include "animation/EffectorWidgetMove.h"
#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/MessageQueue.h"
#include "core/localization/CSVParser.h"
#include "core/text/OfUtils.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"

#include <cmath>

namespace {

// Returns a reference, so the empty string for a missing parameter must be static to outlive the
// call.
const std::string& param(const std::vector<std::string>& params, std::size_t index)
{
    static const std::string empty;
    return index < params.size() ? params[index] : empty;
}

} // namespace

Widget* PlayMenu::content()
{
    return findChild(kContentName, true);
}

// Looks at direct children only and wants the full name: "abc" finds "widget_abc". A null content
// gives null, so callers need not check it first.
Widget* PlayMenu::entryNamed(Widget* content, const std::string& name)
{
    if (content == nullptr)
        return nullptr;
    const std::string wanted = kEntryPrefix + name;
    for (Widget* child : content->getChildren())
        if (child->getName() == wanted)
            return child;
    return nullptr;
}

void PlayMenu::onShow()
{
    Layout::onShow();
    Widget* list = content();
    if (list == nullptr)
        return;
    list->setButtonDelegate(this, true);

    Widget* selected = nullptr;
    const std::string message = screenServices().messageQueue().takeMessage(kMessage);
    if (!message.empty()) {
        CSVParser csv(',', '"');
        csv.parseText(message);
        // A message that is not exactly one row, or names no entry, leaves selected null, and the
        // entries then come in as if there were no message.
        if (csv.rowCount() == 1 && csv.columnCount(0) > 0)
            selected = entryNamed(list, csv.cell(0, 0));
    }

    const float height = widgetServices().getVirtualHeight();
    const float selectedY = selected != nullptr ? selected->getOriginalRect().y : 0.0f;
    for (Widget* entry : list->getChildren()) {
        const ofRectangle& home = entry->getOriginalRect();
        ofPoint start(home.x, -300.0f, 0.0f);
        double delay = 0.0;
        if (selected == entry) {
            start = ofPoint(0.0f, 0.0f, 0.0f);
            delay = 0.1;
        } else if (selected != nullptr) {
            // Entries level with the selected one or below it come from under the screen, those
            // above it from over the top. The delay grows with the distance: at a height of 1000,
            // an entry 500 away waits 500 * 0.7 / 1000 + 0.1 = 0.45.
            if (home.y >= selectedY)
                start.y = height + 100.0f;
            delay = std::fabs(selectedY - home.y) * 0.7 / height + 0.1;
        } else {
            // Lower entries start sooner: at a height of 1000 an entry at y 800 waits 0.07 and one
            // at y 0 waits 0.63.
            delay = (1.0 - std::fabs(home.y + 100.0f) / height) * 0.7;
        }
        // createMoveTo is given only the destination, so the starting point is set on the widget
        // itself.
        entry->setPosition(start);
        m_entryEffectors.add(EffectorWidgetMove::createMoveTo(entry, ofPoint(home.x, home.y, 0.0f),
                                                              &Easing::sinDiminish, static_cast<float>(delay),
                                                              static_cast<float>(kMoveSeconds)),
                             true);
    }
}

void PlayMenu::onHide()
{
    Layout::onHide();
    m_entryEffectors.clear();
}

void PlayMenu::update(const ZTime& dt)
{
    Layout::update(dt);
    m_entryEffectors.update(dt);
}

void PlayMenu::onButtonClicked(ZButton* button)
{
    // The main game button sets off no flight. For the others, the button's name must equal its
    // entry's name without the prefix, or nothing moves.
    if (button == nullptr || button->getName() == kMainGameButton)
        return;
    Widget* list = content();
    Widget* clicked = entryNamed(list, button->getName());
    if (clicked == nullptr)
        return;
    const float height = widgetServices().getVirtualHeight();
    const float clickedY = clicked->getOriginalRect().y;
    for (Widget* entry : list->getChildren()) {
        const ofRectangle& home = entry->getOriginalRect();
        // A click may come while the entries are still flying in; putting them home first gives
        // the flight out a fixed start.
        entry->setPosition(home.x, home.y);
        // The clicked entry goes to the corner at 0, 0, where a selected entry starts in onShow.
        // Entries above it leave over the top, and the rest, including those at the same height,
        // leave below.
        ofPoint to(home.x, height + 100.0f, 0.0f);
        if (entry == clicked)
            to = ofPoint(0.0f, 0.0f, 0.0f);
        else if (home.y < clickedY)
            to.y = -100.0f;
        m_entryEffectors.add(EffectorWidgetMove::createMoveTo(entry, to, &Easing::linear, 0.0f,
                                                              static_cast<float>(kMoveSeconds)),
                             true);
    }
}

bool PlayMenu::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    CommandHandlerRegistry& handlers = CommandHandlerRegistry::instance();
    if (command == "main_game") {
        GameFlow* flow = widgetServices().getGameFlow();
        if (flow == nullptr) {
            ofLog(OF_ERROR, "Play menu: \"main_game\" without a game flow; nothing is opened");
            // True even though nothing opens: the command was recognised, only the game flow is
            // absent.
            return true;
        }
        const std::string& mainGame = flow->getGamePackages().getMainGameName();
        // An unlocked main game opens the layout in the first parameter with the transition in the
        // second. A locked one becomes a "play_episode" command for that game, which keeps the
        // transition but drops the layout.
        if (flow->isGameUnlocked(mainGame))
            screenServices().changeLayout(param(params, 0), param(params, 1));
        else
            handlers.dispatch(CommandBinding("play_episode", {mainGame, param(params, 1), "1"}, ""));
        return true;
    }
    if (command == "play_episode") {
        Application* application = Application::instance();
        // The game is marked before the command goes out, and the parameters are passed on
        // unchanged. Without parameters the marking is skipped but the command is still
        // dispatched.
        if (application != nullptr && !params.empty())
            application->markFirstShowPlanet(params[0]);
        handlers.dispatch(CommandBinding("play_episode", params, ""));
        return true;
    }
    return false;
}
