/*
 * Shows queued one-time texts in a cycle driven by events. A request hides the tool bar; the
 * answer that it is hidden lets showNext fill the label and open the panel; the answer that the
 * panel is hidden brings the next text or, with an empty queue, the tool bar back. Both states
 * pass through kChanging while an answer is awaited. reset has to run before requests, because
 * steps, listeners and label are set up there.
 */
#include "minigames/directmatch/Tutorial.h"

#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/localization/Localization.h"
#include "render/widgets/Label.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

namespace vo_directmatch {

namespace {

struct StepDefinition {
    const char* name;
    const char* textKey;
    bool autoHide;
};

constexpr StepDefinition kSteps[] = {
    {"startup", "BEJ_TUT_STARTUP", false}, {"match", "BEJ_TUT_MATCH", true},
    {"nomatch", "BEJ_TUT_NOMATCH", true},  {"new_element", "BEJ_TUT_NEW_ELEMENT", true},
    {"chain", "BEJ_TUT_CHAIN", true},      {"rockz", "BEJ_TUT_ROCKZ", true},
};

// These names have to match the ones compared in processEvent; an answer that is not listened for
// would leave its state at kChanging.
constexpr const char* kAnswers[] = {"e_bj_hud_hidden", "e_bj_hud_showed", "e_bj_tutorial_showed",
                                    "e_bj_tutorial_hidden"};

} // namespace

Tutorial::~Tutorial()
{
    unlistenAll();
}

void Tutorial::clear()
{
    m_pending.clear();
    m_steps.clear();
    unlistenAll();
}

void Tutorial::reset()
{
    clear();
    // The texts are translated here, so a change of language shows after the next reset.
    for (const StepDefinition& definition : kSteps)
        m_steps[definition.name] = Step{false, definition.autoHide, Localization::translate(definition.textKey)};
    for (const char* answer : kAnswers)
        listen(answer);
    m_panelState = kHidden;
    m_toolBarState = kShown;
    findLabel();
}

void Tutorial::findLabel()
{
    m_label = nullptr;
    // A child that is absent or is not a Label gives null here, which showNext checks before it
    // writes the text.
    if (Widget* screen = widgetServices().getCurrentLayout())
        m_label = dynamic_cast<Label*>(screen->findChild("tutorial", true));
}

void Tutorial::requestStep(const std::string& name)
{
    const auto it = m_steps.find(name);
    if (it == m_steps.end() || it->second.shown)
        return;
    // A step counts as shown once its panel opens, so a second request before that queues the name
    // twice; showNext drops the extra copy. If the bar is already on its way out, the coming
    // answer picks up the queue.
    m_pending.push_back(name);
    if (m_toolBarState == kShown)
        hideToolBar();
}

void Tutorial::hideIfCurrent(const std::string& name)
{
    // m_current is empty until the first step opens, so an empty name must not count as a match.
    if (!isActive() || m_panelState == kHidden || name.empty() || name != m_current)
        return;
    m_panelState = kChanging;
    send("e_bj_hide_tutorial");
}

bool Tutorial::isActive() const
{
    if (!m_pending.empty())
        return true;
    const auto current = m_steps.find(m_current);
    // A panel that does not hide by itself, such as "startup", keeps the tutorial active while it
    // is open, whatever the tool bar does.
    if (current != m_steps.end() && !current->second.autoHide && m_panelState == kShown)
        return true;
    return m_toolBarState != kShown;
}

std::string Tutorial::activeStep() const
{
    return isActive() ? m_current : std::string();
}

bool Tutorial::slowsTime() const
{
    if (!isActive())
        return false;
    const auto current = m_steps.find(m_current);
    if (current != m_steps.end() && current->second.autoHide)
        return true;
    // A waiting step can slow the field before it opens: with "startup" on show and "match"
    // queued, the result is true; with "startup" alone it is false.
    for (const std::string& name : m_pending) {
        const auto step = m_steps.find(name);
        if (step != m_steps.end() && !step->second.shown && step->second.autoHide)
            return true;
    }
    return false;
}

Tutorial::Step& Tutorial::stepRecord(const std::string& name)
{
    return m_steps[name];
}

void Tutorial::hideToolBar()
{
    if (m_toolBarState == kHidden)
        return;
    m_toolBarState = kChanging;
    send("e_bj_hide_tool_bar");
}

void Tutorial::showToolBar()
{
    if (m_toolBarState == kShown)
        return;
    m_toolBarState = kChanging;
    send("e_bj_show_tool_bar");
}

void Tutorial::showNext()
{
    while (m_toolBarState == kHidden && m_panelState == kHidden) {
        if (m_pending.empty() || m_label == nullptr) {
            showToolBar();
            return;
        }
        m_current = m_pending.front();
        m_pending.pop_front();
        Step& step = m_steps[m_current];
        if (step.shown)
            continue;
        step.shown = true;
        m_label->setText(false, step.text);
        // The state changes before the send, so an answer that arrives during the dispatch is not
        // overwritten afterwards. kChanging also ends the loop.
        m_panelState = kChanging;
        send("e_bj_show_tutorial");
        if (step.autoHide)
            send("e_bj_auto_hide_tutorial");
    }
}

bool Tutorial::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    const std::string& name = event->name;
    if (name == "e_bj_tutorial_hidden") {
        // A repeated answer is ignored, so one closing panel advances the queue once.
        if (m_panelState != kHidden) {
            m_panelState = kHidden;
            if (!m_pending.empty())
                showNext();
            else
                showToolBar();
        }
    } else if (name == "e_bj_tutorial_showed") {
        m_panelState = kShown;
    } else if (name == "e_bj_hud_showed") {
        m_toolBarState = kShown;
    } else if (name == "e_bj_hud_hidden") {
        if (m_toolBarState != kHidden) {
            m_toolBarState = kHidden;
            showNext();
        }
    }
    return false;
}

void Tutorial::send(const char* name)
{
    Event event(name, this);
    EventBus::instance().dispatch(&event);
}

} // namespace vo_directmatch
