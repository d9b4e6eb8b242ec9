/*
 * Switches between widgets by name through a queue of requests and a state machine run from
 * update. A request deactivates the current widget, shows the target, plays the optional
 * transition, activates the target, and then hides and releases the previous one. The delegate
 * supplies the widgets; they are looked up by name again after callbacks, since a callback may
 * have removed them. m_history holds the names for going back, and m_preloadStack the widgets
 * still to be loaded within a time budget per frame.
 */
#include "screens/ChangeWidgetController.h"

#include "core/app/FactoryRegistry.h"
#include "core/app/ZMutexLocker.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "render/widgets/Widget.h"
#include "screens/LayoutSwitchAnimation.h"
#include "screens/ScreenServices.h"

#include <algorithm>
#include <chrono>

const std::string CWC_BACK = "CWC_BACK";

namespace {
double steadyMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
const std::string kIntermediatePrefix = "intermediate_";
} // namespace

ChangeWidgetController::ChangeWidgetController()
{
    // update calls through this table with m_state as the index, so a new state needs an entry
    // here.
    m_handlers[IDLE] = &ChangeWidgetController::stepIdle;
    m_handlers[REQUESTED] = &ChangeWidgetController::stepRequested;
    m_handlers[DEACTIVATING] = &ChangeWidgetController::stepDeactivating;
    m_handlers[SWITCHING] = &ChangeWidgetController::stepSwitching;
    m_handlers[STARTING] = &ChangeWidgetController::stepStarting;
    m_handlers[TRANSITION] = &ChangeWidgetController::stepTransition;
    m_handlers[ACTIVATING] = &ChangeWidgetController::stepActivating;
    m_handlers[FINISHING] = &ChangeWidgetController::stepFinishing;
}

void ChangeWidgetController::change(const std::string& name, const std::string& transition)
{
    if (name != CWC_BACK) {
        // A name for which the delegate gives no widget is dropped here, before it reaches the
        // queue. CWC_BACK names no widget and is resolved only in stepSwitching.
        if (!preload(name))
            return;
        if (name == m_currentName)
            return;
    }
    ZMutexLocker lock(m_queueLock);
    m_requests.emplace_back(name, transition);
}

void ChangeWidgetController::back(const std::string& transition)
{
    if (m_historyEnabled)
        change(CWC_BACK, transition);
}

void ChangeWidgetController::backTo(const std::vector<std::string>& names, const std::string& transition)
{
    std::string target;
    // The matching name is popped as well, since stepSwitching pushes a non-intermediate target
    // again: with A, B, C and a search for A, the history ends empty and A is requested. Without a
    // match the oldest entry becomes the target.
    while (!m_history.empty()) {
        target = m_history.back();
        m_history.pop_back();
        if (std::find(names.begin(), names.end(), target) != names.end())
            break;
    }
    dropRequests();
    change(target, transition);
}

void ChangeWidgetController::popHistory()
{
    if (!m_history.empty())
        m_history.pop_back();
}

// Unlike backTo, this leaves the matching name on top; without a match the history ends empty.
void ChangeWidgetController::popHistoryUntil(const std::vector<std::string>& names)
{
    while (!m_history.empty() && std::find(names.begin(), names.end(), m_history.back()) == names.end())
        m_history.pop_back();
}

bool ChangeWidgetController::isBusy()
{
    return requestCount() > 0 || !m_transition.isEmpty();
}

Widget* ChangeWidgetController::preload(const std::string& name)
{
    Widget* widget = acquireWidget(name);
    if (widget)
        m_preloadStack.push_back(widget);
    return widget;
}

// Bypasses the queue, the transition, the history and the delegate's willChange and didChange.
void ChangeWidgetController::switchImmediately(const std::string& name)
{
    if (name.empty() || name == CWC_BACK)
        return;
    if (Widget* current = widgetOf(m_currentName)) {
        current->onDeactivate();
        if (Widget* again = widgetOf(m_currentName))
            again->onHide();
    }
    releaseWidget(m_currentName);
    m_transition.clear();
    m_previousName.clear();
    m_state = IDLE;
    m_currentName = name;
    acquireWidget(name);
    if (Widget* widget = widgetOf(name)) {
        widget->onShow();
        if (Widget* again = widgetOf(name))
            again->onActivate();
    }
    // Dropping the queue last also discards requests made by the callbacks above.
    dropRequests();
}

void ChangeWidgetController::reset()
{
    m_historyEnabled = true;
    m_transition.clear();
    m_previousName.clear();
    m_currentName.clear();
    m_state = IDLE;
    m_history.clear();
    m_preloadStack.clear();
    dropRequests();
}

void ChangeWidgetController::update(const ZTime& dt)
{
    // The transition advances first, so that stepTransition can see it finished in the same frame.
    m_transition.update(dt);
    // A handler returns true to run the next state in the same frame and false to end the frame's
    // work.
    while ((this->*m_handlers[m_state])(dt)) {
    }
    runPreload(kPreloadBudgetMs);
}

void ChangeWidgetController::draw()
{
    if (!m_delegate)
        return;
    if (Widget* previous = widgetOf(m_previousName))
        previous->draw();
    if (Widget* current = widgetOf(m_currentName))
        current->draw();
}

Widget* ChangeWidgetController::acquireWidget(const std::string& name)
{
    if (!m_delegate)
        return nullptr;
    // A name already acquired is only looked up, and is acquired again only if the delegate no
    // longer finds it.
    if (m_acquired.contains(name)) {
        if (Widget* found = m_delegate->findWidget(this, name))
            return found;
    }
    Widget* widget = m_delegate->acquireWidget(this, name);
    if (widget)
        m_acquired.insert(name);
    return widget;
}

void ChangeWidgetController::releaseWidget(const std::string& name)
{
    auto it = m_acquired.find(name);
    if (it == m_acquired.end())
        return;
    if (m_delegate)
        m_delegate->releaseWidget(this, name);
    m_acquired.erase(name);
}

bool ChangeWidgetController::runPreload(double budgetMs)
{
    const double start = m_clock ? m_clock() : steadyMilliseconds();
    // A budget of 0 means no limit. The time is checked between widgets, so a single long load can
    // overrun it; a result of false means that work is left.
    while (!m_preloadStack.empty()) {
        if (budgetMs > 0.0) {
            const double now = m_clock ? m_clock() : steadyMilliseconds();
            if (now - start >= budgetMs)
                return false;
        }
        Widget* widget = m_preloadStack.back();
        // Popped before the call, because the widget receives the stack and may push further
        // widgets onto it.
        m_preloadStack.pop_back();
        widget->preload(m_preloadStack, budgetMs > 0.0);
    }
    return true;
}

LayoutSwitchAnimation* ChangeWidgetController::createSwitchAnimation(const std::string& name)
{
    if (name.empty())
        return nullptr;
    return createByName<LayoutSwitchAnimation>(FactoryRegistry::instance(), name).release();
}

Widget* ChangeWidgetController::widgetOf(const std::string& name)
{
    return m_delegate ? m_delegate->findWidget(this, name) : nullptr;
}

std::size_t ChangeWidgetController::requestCount()
{
    ZMutexLocker lock(m_queueLock);
    return m_requests.size();
}

void ChangeWidgetController::dropRequests()
{
    ZMutexLocker lock(m_queueLock);
    m_requests.clear();
}

bool ChangeWidgetController::stepIdle(const ZTime& dt)
{
    if (requestCount() > 0) {
        m_state = REQUESTED;
        return true;
    }
    if (Widget* current = widgetOf(m_currentName))
        current->update(dt);
    return false;
}

bool ChangeWidgetController::stepRequested(const ZTime&)
{
    if (requestCount() > 0) {
        m_state = DEACTIVATING;
        return true;
    }
    if (!runPreload(kPreloadBudgetMs)) {
        m_state = DEACTIVATING;
        return true;
    }
    return false;
}

bool ChangeWidgetController::stepDeactivating(const ZTime&)
{
    if (requestCount() > 0) {
        if (Widget* current = widgetOf(m_currentName))
            current->onDeactivate();
        m_state = SWITCHING;
    } else {
        m_state = IDLE;
    }
    return true;
}

bool ChangeWidgetController::stepSwitching(const ZTime&)
{
    std::string requestName;
    std::string transition;
    bool currentIntermediate = false;
    bool visitIntermediate = false;
    {
        ZMutexLocker lock(m_queueLock);
        if (m_requests.empty()) {
            m_state = IDLE;
            return true;
        }
        requestName = m_requests.front().first;
        transition = m_requests.front().second;
        if (Widget* current = widgetOf(m_currentName))
            currentIntermediate = current->isIntermediate();
        // Taking the message uses it up, so it marks only this visit of the current widget as
        // intermediate.
        visitIntermediate = !screenServices().messageQueue().takeMessage(kIntermediatePrefix + m_currentName).empty();
        m_requests.pop_front();
    }

    std::string target = requestName;
    if (requestName == CWC_BACK && m_historyEnabled) {
        // The top of the history is normally the current widget and goes first: from A, B the
        // target is A. An intermediate widget was not pushed, so the top is already the target.
        if (!currentIntermediate && !visitIntermediate && !m_history.empty())
            m_history.pop_back();
        target = m_history.empty() ? std::string() : m_history.back();
    }

    // stepDeactivating has already called onDeactivate, hence the full round of callbacks up to
    // onActivate.
    if (target == m_currentName || target.empty() || target == CWC_BACK) {
        // Nothing to switch to: the current widget is shown again without a transition.
        if (Widget* w = widgetOf(m_currentName))
            w->onHide();
        if (Widget* w = widgetOf(m_currentName))
            w->onShow();
        if (Widget* w = widgetOf(m_currentName))
            w->onActivate();
        m_state = IDLE;
        return false;
    }

    m_previousName = m_currentName;
    m_currentName = target;
    // Finishes the waiting loads without a time limit, so that they are done before onShow.
    runPreload(0.0);
    if (Widget* incoming = acquireWidget(target))
        incoming->onShow();

    if (m_historyEnabled && requestName != CWC_BACK) {
        Widget* incoming = widgetOf(target);
        const bool intermediate = incoming && incoming->isIntermediate();
        // hasMessages leaves the message in the queue, to be taken when this widget is left.
        if (!intermediate && !screenServices().messageQueue().hasMessages(kIntermediatePrefix + target)) {
            if (m_history.empty() || m_history.back() != target)
                m_history.push_back(target);
        }
    }

    if (m_delegate)
        m_delegate->willChange(this, m_currentName);

    if (LayoutSwitchAnimation* animation = createSwitchAnimation(transition)) {
        animation->setWidgets(widgetOf(m_previousName), widgetOf(m_currentName));
        m_transition.add(animation, true);
        // update has already advanced m_transition this frame, so the new animation takes its
        // first step here, with no time passed, before it is drawn.
        m_transition.update(ZTime::zero);
    }
    m_state = STARTING;
    return true;
}

bool ChangeWidgetController::stepStarting(const ZTime&)
{
    if (Widget* current = widgetOf(m_currentName))
        current->update(ZTime::zero);
    m_state = TRANSITION;
    return true;
}

bool ChangeWidgetController::stepTransition(const ZTime& dt)
{
    // Without an animation this moves straight on in the same frame; otherwise both widgets keep
    // running until it ends.
    if (m_transition.isEmpty()) {
        m_state = ACTIVATING;
        return true;
    }
    if (Widget* current = widgetOf(m_currentName))
        current->update(dt);
    if (Widget* previous = widgetOf(m_previousName))
        previous->update(dt);
    return false;
}

bool ChangeWidgetController::stepActivating(const ZTime&)
{
    if (Widget* current = widgetOf(m_currentName)) {
        current->onActivate();
        if (Widget* again = widgetOf(m_currentName)) {
            const std::vector<std::string> names = again->getPreloadList();
            for (const std::string& name : names) {
                // The previous widget is released in stepFinishing; preloading it here would leave
                // it on the stack after that.
                if (!m_previousName.empty() && name == m_previousName)
                    continue;
                preload(name);
            }
        }
    }
    m_state = FINISHING;
    return true;
}

bool ChangeWidgetController::stepFinishing(const ZTime&)
{
    if (Widget* previous = widgetOf(m_previousName))
        previous->onHide();
    releaseWidget(m_previousName);
    if (m_delegate)
        m_delegate->didChange(this, m_currentName);
    m_previousName.clear();
    if (m_changeEvents) {
        // Handlers get a copy, so one that changes m_currentName does not alter the name in the
        // event.
        std::string name = m_currentName;
        dispatchNamedEvent("event_widget_did_change", this, &name);
    }
    m_state = IDLE;
    // Returning false leaves a waiting request for the next update.
    return false;
}
