#pragma once

#include "core/events/EventListener.h"

#include <deque>
#include <map>
#include <string>

class Label;

namespace vo_directmatch {

// The direct-match game's six one-time texts. Requested steps queue up and show one at a
// time in the current screen's label "tutorial"; the screen hides its tool bar and shows or
// hides the panel on request and answers with events when its animation has ended.
class Tutorial : public EventListener {
public:
    struct Step {
        bool shown = false;
        bool autoHide = false;
        std::string text;
    };
    // Panel and tool-bar states.
    static constexpr int kShown = 0;
    static constexpr int kHidden = 1;
    static constexpr int kChanging = 2;

    Tutorial() = default;
    ~Tutorial() override;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // Fresh steps (none shown), listening for the screen's answers, label looked up.
    void reset();
    // Nothing for an unknown or shown step; else queued, and the tool bar goes.
    void requestStep(const std::string& name);
    // Hides the panel when it shows that step.
    void hideIfCurrent(const std::string& name);
    bool isActive() const;
    // The step on show while the tutorial is active; else empty.
    std::string activeStep() const;
    // Whether the field should run slowly now.
    bool slowsTime() const;
    // The step of a name; a missing one is added empty.
    Step& stepRecord(const std::string& name);
    const std::map<std::string, Step>& getSteps() const { return m_steps; }

    bool processEvent(Event* event) override;

    int getPanelState() const { return m_panelState; }
    int getToolBarState() const { return m_toolBarState; }
    const std::string& getCurrent() const { return m_current; }
    const std::deque<std::string>& getPending() const { return m_pending; }

private:
    void clear();
    void findLabel();
    void hideToolBar();
    void showToolBar();
    void showNext();
    void send(const char* name);

    std::map<std::string, Step> m_steps;
    std::deque<std::string> m_pending;
    std::string m_current;
    int m_panelState = kHidden;
    int m_toolBarState = kShown;
    Label* m_label = nullptr; // not owned: a widget of the current screen
};

} // namespace vo_directmatch
