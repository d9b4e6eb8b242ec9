#pragma once

#include "core/events/EventListener.h"
#include "game/LogicCondition.h"

#include <memory>

class TutorialPopup;
class Widget;

// An episode condition that teaches a step of play: events mark it unsettled, and the next
// check of the game flow hides its arrows and runs its step. Its progress is one number, saved
// with the episode; 999 is done. Main thread only.
class TutorialCondition : public LogicCondition, public EventListener {
public:
    static constexpr int kDone = 999;

    TutorialCondition();
    // Hides its arrows and leaves every event.
    ~TutorialCondition() override;

    // "state" as unsigned decimal text.
    void saveState(TiXmlElement* element) const override;
    // Takes "state" when present (not a whole unsigned number: 0, logged) and unsettles.
    void loadState(const TiXmlElement* element) override;
    void reset() override;
    // Done without showing anything; its commands count as run.
    void markDone() override;
    // At 999 with its commands run.
    bool isDone() const override;
    // Unsettled: hides the arrows and runs the step. True at 999.
    bool check() override;
    bool isTutorial() const override { return true; }
    // Unsettles; never consumes.
    bool processEvent(Event* event) override;

    int getState() const { return m_state; }
    bool isSettled() const { return m_settled; }
    TutorialPopup& getPopup() { return *m_popup; }
    // Tests put a recording popup in place of the real one.
    void setPopup(std::unique_ptr<TutorialPopup> popup);

protected:
    virtual void step() = 0;

    // The current screen, or null.
    static Widget* currentScreen();
    // The widget of that name anywhere below the current screen, or null.
    static Widget* findOnScreen(const std::string& name);
    static bool isLandscape();
    static void saveCurrentGame();

    int m_state = 0;
    bool m_settled = false;

private:
    std::unique_ptr<TutorialPopup> m_popup;
};
