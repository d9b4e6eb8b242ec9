#pragma once

#include "play/groups/BaseGroupLandscapeWidgetElements.h"

// The open group on the landscape play field ("GroupLandscapeWidgetElements"): the group's
// tile in "group_placeholder" (it closes the group) and, in the numbered places of
// "elements_placeholder", the picture of each held element and the "empty" picture for the
// others. The pictures are built afresh by each layout pass that the base asks for.
class GroupLandscapeWidgetElements : public BaseGroupLandscapeWidgetElements {
public:
    GroupLandscapeWidgetElements() = default;
    ~GroupLandscapeWidgetElements() override = default;

    void arrangeChildren() override;
    // Measured in the coordinates of "elements_placeholder"; blanks and hidden pictures are
    // never taken, and of equal overlaps the earlier picture stays.
    BaseElementImage* findOverlappedElement(Widget* dragged, float* share) override;
};
