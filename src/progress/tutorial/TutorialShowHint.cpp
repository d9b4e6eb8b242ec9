/*
 * Counts failed combinations and points an arrow at the hint button when the count reaches the
 * current threshold. The event handler counts and moves the threshold index on; the step then
 * shows the arrow, takes over the new threshold and waits in state 1 until a later step returns to
 * state 0 and saves. Only the index is stored, and loading derives the threshold from it.
 */
#include "progress/tutorial/TutorialShowHint.h"

#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "progress/tutorial/TutorialPopup.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

namespace {

// Landscape screens wider than this put the arrow left of the hint button.
constexpr float kWideAspect = 1.4f;

} // namespace

TutorialShowHint::TutorialShowHint()
{
    listen(kEventElementReaction);
    listen(kEventElementReactionFailed);
    listen(kEventWidgetDidChange);
    listen(kEventGroupLayoutChanged);
    listen(kEventOpenHintDialog);
}

bool TutorialShowHint::processEvent(Event* event)
{
    if (event != nullptr) {
        if (m_state == 0 && event->name == kEventElementReaction)
            m_failures = 0;
        if (event->name == kEventOpenHintDialog)
            m_hintDialogOpened = true;
        // Events arriving in state 1 are not counted, so a failure that comes while the arrow is
        // up adds nothing to the next run.
        if (m_state == 0 && event->name == kEventElementReactionFailed) {
            ++m_failures;
            // Advances before the base call below, while m_threshold still has the old value for
            // the step to compare. At index 0 the third failure makes the index 1; the step
            // matches 3 and then takes 5. The last index stays, so 20 repeats.
            if (m_index < kThresholds.size() && m_failures == kThresholds[m_index])
                m_index = std::min(m_index + 1, kThresholds.size() - 1);
        }
    }
    return TutorialCondition::processEvent(event);
}

void TutorialShowHint::step()
{
    if (currentScreen() == nullptr)
        return;
    if (m_hintDialogOpened) {
        getPopup().hideAll();
        m_hintDialogOpened = false;
    }
    if (m_state == 1) {
        m_settled = false;
        m_state = 0;
        saveCurrentGame();
        return;
    }
    if (m_state != 0)
        return;
    if (m_failures == m_threshold) {
        const bool landscape = isLandscape();
        Widget* toolbar = findOnScreen("toolbar");
        Widget* button = toolbar != nullptr ? toolbar->findChild(landscape ? "hint" : "hints", true) : nullptr;
        int direction = TutorialPopup::kDown;
        if (landscape) {
            WidgetServices& services = widgetServices();
            const float height = services.getVirtualHeight();
            const float aspect = height > 0.0f ? services.getVirtualWidth() / height : 0.0f;
            // A 1024 by 768 screen has aspect 1.33 and gets the down arrow; 1920 by 1080 has 1.78
            // and gets the left one.
            direction = aspect <= kWideAspect ? TutorialPopup::kDown : TutorialPopup::kLeft;
        }
        if (button != nullptr)
            getPopup().show("tutorial_arrow_hint", "HINT_DLG_USE_HINT", direction, button, ofPoint(0.0f, 0.0f, 0.0f));
        // Reached without a button too: that threshold is then used up with no arrow.
        m_settled = true;
        m_state = 1;
        m_threshold = kThresholds[m_index];
        m_failures = 0;
        return;
    }
    m_settled = true;
}

void TutorialShowHint::saveState(TiXmlElement* element) const
{
    TutorialCondition::saveState(element);
    element->SetAttribute("index_amount", uintToString(m_index).c_str());
}

void TutorialShowHint::loadState(const TiXmlElement* element)
{
    TutorialCondition::loadState(element);
    const char* text = element != nullptr ? element->Attribute("index_amount") : nullptr;
    m_index = 0;
    if (text != nullptr) {
        bool ok = false;
        const unsigned long value = parseUnsigned(text, ok);
        if (ok && value < kThresholds.size())
            m_index = value;
        else
            ofLog(OF_ERROR, "Tutorial condition \"%s\": \"index_amount\"=\"%s\" is not 0 to %zu; 0 is used.",
                  getId().c_str(), escapeForLog(text).c_str(), kThresholds.size() - 1);
    }
    // Set on each path, so a missing or rejected index gives threshold 3.
    m_threshold = kThresholds[m_index];
}

void TutorialShowHint::finish()
{
    m_index = kThresholds.size() - 1;
    // The threshold in use follows, so a skipped tutorial waits for the last count at once.
    m_threshold = kThresholds[m_index];
}
