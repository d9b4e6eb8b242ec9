#pragma once

#include "play/landscape/BaseGroupLandscapeGameWidget.h"

// The landscape play field that layout files create ("GroupLandscapeGameWidget").
class GroupLandscapeGameWidget : public BaseGroupLandscapeGameWidget {
public:
    GroupLandscapeGameWidget() = default;
    ~GroupLandscapeGameWidget() override = default;

    bool areAllGroupsClosed() override;
    void openGroupPair(const std::string& left, const std::string& right, bool instant) override;
    // One step towards the group being open on the side (an empty name: none open); true
    // when it is.
    bool showGroupStep(int side, const std::string& group, bool instant) override;
    // Both groups open with the hint animation, then the pair is combined.
    void playHintPair(const std::string& name1, const std::string& group1, const std::string& name2,
                      const std::string& group2, std::function<void()> combined) override;

protected:
    std::unique_ptr<ElementImage> createDragPicture(const Game::ElementInfo* element, const std::string& name) override;
    BaseElementImage* selectionTarget(BaseElementImage* tile) override { return tile; }
    bool interceptCombine(BaseElementImage*, BaseElementImage*) override { return false; }
    void beforeReactionLookup(BaseElementImage*, BaseElementImage*) override { }
    bool acceptsPair(BaseElementImage*, BaseElementImage*) override { return true; }
    void onSelectionPressed(BaseElementImage*, BaseElementImage*) override { }
};
