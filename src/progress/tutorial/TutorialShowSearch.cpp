#include "progress/tutorial/TutorialShowSearch.h"

#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "progress/tutorial/TutorialPopup.h"

TutorialShowSearch::TutorialShowSearch()
{
    listen(kEventElementSelected);
    listen(kEventGroupLayoutChanged);
}

bool TutorialShowSearch::processEvent(Event* event)
{
    if (m_state == 0 && event != nullptr) {
        if (event->name == kEventGroupLayoutChanged)
            ++m_layoutChanges;
        else if (event->name == kEventElementSelected)
            m_layoutChanges = 0;
    }
    return TutorialCondition::processEvent(event);
}

void TutorialShowSearch::step()
{
    // Without a screen there is nothing to point at: the next check tries again.
    if (currentScreen() == nullptr)
        return;
    const int entered = m_state;
    if (entered == 1) {
        m_settled = true;
        m_state = kDone;
        unlistenAll();
        saveCurrentGame();
        return;
    }
    if (entered == 0 && m_layoutChanges >= kChangesBeforeArrow) {
        getPopup().showAtWidget("tutorial_arrow_search", "HINT_DLG_USE_SEACRH", TutorialPopup::kLeft,
                                findOnScreen("search_button_left"), ofPoint(0.0f, 0.0f, 0.0f));
        m_state = 1;
    }
    // The arrow stays up until the next event unsettles the condition.
    if (entered == 0)
        m_settled = true;
}
