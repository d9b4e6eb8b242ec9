#pragma once

#include "artifacts/ArtHintControl.h"

// The group hint ("ha_show_group"): the cells of the screen's "groups" show the group of
// each element the artifact needs, in its order, until an element is dropped into a slot.
// Spends one unit only when it showed a group.
class GroupHintControl : public ArtHintControl {
public:
    static constexpr char kGood[] = "ha_show_group";

    explicit GroupHintControl(IArtifactsLayout* screen) : ArtHintControl(screen, kGood) { }

    void activate() override;
    void deactivate() override;

private:
    Widget* groupCells() const;
};
