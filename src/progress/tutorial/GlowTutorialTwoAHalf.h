#pragma once

#include "core/events/EventListener.h"
#include "progress/tutorial/GlowTutorialBase.h"
#include "progress/tutorial/TutorialPopup.h"

#include <string>

// The shop's glow tutorial: after the light ran out for the first time, the next activation
// of the shop points once at the entry that refills the light ("light" and the light type).
// A click on or a purchase of any entry takes the arrow away.
class GlowTutorialTwoAHalf : public GlowTutorialBase, public EventListener {
public:
    static constexpr const char* kName = "GlowTutorialTwoAHalf";
    static constexpr const char* kArrowId = "arrow_goal";
    static constexpr const char* kText = "TUT_GLOW_END_SECOND_SHOP";

    GlowTutorialTwoAHalf();
    ~GlowTutorialTwoAHalf() override;

    std::string getConfigKey() const override { return "glow_tutorial_two_a_half"; }
    void start() override;
    void onHide() override;
    // Either shop event hides the arrows; none is consumed.
    bool processEvent(Event* event) override;

    const std::string& getTargetName() const { return m_targetName; }
    TutorialPopup& popup() { return m_popup; }

private:
    TutorialPopup m_popup;
    std::string m_targetName;
};
