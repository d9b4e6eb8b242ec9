#pragma once

#include "artifacts/ArtifactsLayout.h"

// The landscape assembly screen ("ArtifactsLandscapeLayout"): the alphabet always shows in
// the left pane; an element is dragged from it into a slot, or tapped into the first empty
// one. The hints are a pane of the left pane controller.
class ArtifactsLandscapeLayout : public ArtifactsLayout {
public:
    void onShow() override;
    // Never consumes the event.
    bool processEvent(Event* event) override;

    void elementTouchDown(BaseElementImage* picture, const ofPoint& point) override;
    void elementTouchMoved(BaseElementImage* picture, const ofPoint& point) override;
    void elementTouchUp(BaseElementImage* picture, const ofPoint& point) override;

protected:
    // On Steam the shop's energy purchase sells the hint; elsewhere the screen's own offer.
    void onNeedBuyHint(HintItem* row) override;
};
