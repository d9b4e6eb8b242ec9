/*
 * Runs a teaching step only when something may have changed. Events and state changes clear
 * m_settled; the next check() then hides the arrows and calls step(), which sets the flag again
 * once it has nothing more to work out. A step that leaves it clear is run again at the next
 * check, which is how a step waits for a screen to be ready. m_popup is never null, since the
 * constructor fills it and setPopup() refuses null, so it is used without a test.
 */
#include "progress/tutorial/TutorialCondition.h"

#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "progress/tutorial/TutorialPopup.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

#include <tinyxml.h>

#include <climits>

TutorialCondition::TutorialCondition() : m_popup(std::make_unique<TutorialPopup>())
{
}

TutorialCondition::~TutorialCondition()
{
    m_popup->hideAll();
    unlistenAll();
}

void TutorialCondition::setPopup(std::unique_ptr<TutorialPopup> popup)
{
    if (!popup)
        return;
    // The old popup's arrows can be reached only through m_popup, so they are hidden before it is
    // replaced.
    m_popup->hideAll();
    m_popup = std::move(popup);
}

void TutorialCondition::saveState(TiXmlElement* element) const
{
    LogicCondition::saveState(element);
    element->SetAttribute("state", uintToString(static_cast<unsigned long>(m_state)).c_str());
}

void TutorialCondition::loadState(const TiXmlElement* element)
{
    LogicCondition::loadState(element);
    const char* text = element != nullptr ? element->Attribute("state") : nullptr;
    if (text == nullptr)
        return;
    bool ok = false;
    const unsigned long value = parseUnsigned(text, ok);
    // The bound keeps the cast to int below within range.
    if (!ok || value > static_cast<unsigned long>(INT_MAX)) {
        ofLog(OF_ERROR, "Tutorial condition \"%s\": \"state\"=\"%s\" is not a whole unsigned number; 0 is used.",
              getId().c_str(), escapeForLog(text).c_str());
        m_state = 0;
    } else {
        m_state = static_cast<int>(value);
    }
    m_settled = false;
}

void TutorialCondition::reset()
{
    LogicCondition::reset();
    m_state = 0;
    m_settled = false;
}

void TutorialCondition::markDone()
{
    LogicCondition::markDone();
    m_state = kDone;
    m_settled = true;
}

bool TutorialCondition::isDone() const
{
    // The game flow runs a condition's commands while it is not done: a step that reached 999
    // still has its commands to run.
    return m_state == kDone && LogicCondition::isDone();
}

bool TutorialCondition::check()
{
    if (!m_settled) {
        m_popup->hideAll();
        step();
    }
    // Read after step(), so a step that reaches 999 is reported by the same call.
    return m_state == kDone;
}

bool TutorialCondition::processEvent(Event*)
{
    // Nothing is drawn here: several events between two checks lead to a single run of step().
    m_settled = false;
    return false;
}

Widget* TutorialCondition::currentScreen()
{
    return widgetServices().getCurrentLayout();
}

Widget* TutorialCondition::findOnScreen(const std::string& name)
{
    Widget* screen = currentScreen();
    return screen != nullptr ? screen->findChild(name, true) : nullptr;
}

bool TutorialCondition::isLandscape()
{
    const LayoutManager* layouts = screenServices().layoutManager();
    return layouts != nullptr && layouts->isLandscape();
}

void TutorialCondition::saveCurrentGame()
{
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    if (Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr)
        game->save();
}
