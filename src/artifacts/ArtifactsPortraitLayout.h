#pragma once

#include "artifacts/ArtifactsLayout.h"

#include <memory>
#include <optional>

class HintDialog;

// The portrait assembly screen ("ArtifactsPortraitLayout"): a tap on an empty slot brings
// the alphabet in ("show_alphabet") and the next tapped element fills that slot. The hints
// are a bubble ("artifacts/artifacts_hint.xml") pointing at the "hints" button.
class ArtifactsPortraitLayout : public ArtifactsLayout {
public:
    static constexpr char kHintBubble[] = "artifacts/artifacts_hint.xml";
    static constexpr int kBubbleZ = 1000;

    ArtifactsPortraitLayout();
    ~ArtifactsPortraitLayout() override;

    void onShow() override;
    void onHide() override;
    bool touchDown(const ofPoint& point) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    // Never consumes the event.
    bool processEvent(Event* event) override;

    void elementTouchDown(BaseElementImage*, const ofPoint&) override { }
    void elementTouchMoved(BaseElementImage*, const ofPoint&) override { }
    void elementTouchUp(BaseElementImage* picture, const ofPoint& point) override;

    void showAlphabet();
    void hideAlphabet();
    void toggleHintDialog();
    void leaveScreen();

    ElementSlot* getTargetSlot() const { return m_targetSlot; }
    bool isAlphabetShown() const { return m_alphabetShown; }
    bool isHintBubbleShown() const;
    HintDialog* getHintBubble() const { return m_hintBubble.get(); }
    // Where the bubble goes so that its "anchor" meets the hints button's top middle p:
    // near the screen's edges it keeps to -10 and to the width less its "bkg" plus 10, and
    // its tail moves (to the x given back).
    static ofPoint bubblePosition(const ofPoint& p, const ofPoint& anchor, float bkgWidth, float screenWidth,
                                  std::optional<float>& tailX);

private:
    ElementSlot* m_targetSlot = nullptr;
    bool m_alphabetShown = false;
    std::unique_ptr<HintDialog> m_hintBubble;
};
