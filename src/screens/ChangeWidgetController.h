#pragma once

#include "animation/EffectorGroup.h"
#include "core/app/IUpdatable.h"
#include "core/app/ZMutex.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class ChangeWidgetController;
class LayoutSwitchAnimation;
class Widget;

// The request name that goes back in the history.
extern const std::string CWC_BACK;

// Finds, creates and releases the switched widgets by name; told when a switch begins
// (the incoming widget has been shown) and when it has ended.
class ChangeWidgetControllerDelegate {
public:
    virtual void willChange(ChangeWidgetController* controller, const std::string& name) = 0;
    virtual void didChange(ChangeWidgetController* controller, const std::string& name) = 0;
    virtual Widget* findWidget(ChangeWidgetController* controller, const std::string& name) = 0;
    virtual Widget* acquireWidget(ChangeWidgetController* controller, const std::string& name) = 0;
    virtual void releaseWidget(ChangeWidgetController* controller, const std::string& name) = 0;

protected:
    ~ChangeWidgetControllerDelegate() = default;
};

// Shows one of a set of named widgets at a time. Switch requests queue under a lock (any
// thread); the switch itself runs as a state machine in update on the main thread, with a
// transition effector, a back history and preloading spread over frames.
class ChangeWidgetController : public IUpdatable {
public:
    enum STATE : int {
        IDLE = 0,
        REQUESTED = 1,
        DEACTIVATING = 2,
        SWITCHING = 3,
        STARTING = 4,
        TRANSITION = 5,
        ACTIVATING = 6,
        FINISHING = 7,
    };
    static constexpr double kPreloadBudgetMs = 5.0;

    ChangeWidgetController();
    ~ChangeWidgetController() override = default;
    ChangeWidgetController(const ChangeWidgetController&) = delete;
    ChangeWidgetController& operator=(const ChangeWidgetController&) = delete;

    void setDelegate(ChangeWidgetControllerDelegate* delegate) { m_delegate = delegate; }
    void enableHistory(bool enabled) { m_historyEnabled = enabled; }
    void enableChangeEvents(bool enabled) { m_changeEvents = enabled; }

    void change(const std::string& name, const std::string& transition);
    void back(const std::string& transition);
    void backTo(const std::vector<std::string>& names, const std::string& transition);
    void popHistory();
    void popHistoryUntil(const std::vector<std::string>& names);
    bool canGoBack() const { return m_historyEnabled && m_history.size() > 1; }
    std::deque<std::string>& getHistory() { return m_history; }
    const std::string& getCurrentName() const { return m_currentName; }
    const std::string& getPreviousName() const { return m_previousName; }
    STATE getState() const { return m_state; }
    bool isBusy();

    Widget* preload(const std::string& name);
    void switchImmediately(const std::string& name);
    void reset();
    void dropPreloads() { m_preloadStack.clear(); }
    std::size_t preloadCount() const { return m_preloadStack.size(); }

    void update(const ZTime& dt) override;
    void draw();

    Widget* acquireWidget(const std::string& name);
    void releaseWidget(const std::string& name);
    bool runPreload(double budgetMs);
    static LayoutSwitchAnimation* createSwitchAnimation(const std::string& name);
    // The wall clock of the preload budget, in milliseconds; a steady clock by default.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

private:
    using Step = bool (ChangeWidgetController::*)(const ZTime&);
    bool stepIdle(const ZTime& dt);
    bool stepRequested(const ZTime& dt);
    bool stepDeactivating(const ZTime& dt);
    bool stepSwitching(const ZTime& dt);
    bool stepStarting(const ZTime& dt);
    bool stepTransition(const ZTime& dt);
    bool stepActivating(const ZTime& dt);
    bool stepFinishing(const ZTime& dt);

    Widget* widgetOf(const std::string& name);
    std::size_t requestCount();
    void dropRequests();

    STATE m_state = IDLE;
    bool m_historyEnabled = true;
    std::string m_previousName;
    std::string m_currentName;
    std::deque<std::string> m_history;
    std::vector<Widget*> m_preloadStack;
    ZMutex m_queueLock;
    std::deque<std::pair<std::string, std::string>> m_requests;
    std::set<std::string> m_acquired;
    EffectorGroup m_transition;
    ChangeWidgetControllerDelegate* m_delegate = nullptr;
    std::map<STATE, Step> m_handlers;
    bool m_changeEvents = true;
    std::function<double()> m_clock;
};
