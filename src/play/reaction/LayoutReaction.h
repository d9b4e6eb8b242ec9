#pragma once

#include "play/reaction/BaseLayoutReaction.h"

// The reaction screen: the two source pictures fly along curved paths from where they lay
// on the play screen into the centre of "elements", where the results appear, spread into
// a row when there are several.
class LayoutReaction : public BaseLayoutReaction {
public:
    // Gap between the result pictures of a row.
    static constexpr float kResultGap = 4.0f;

    // The horizontal offset that moves result k of n (width w each) from the centre to
    // its place in the row; the first of the list ends rightmost.
    static float rowOffset(std::size_t k, std::size_t n, float width);

protected:
    void placeElements(const ReactionRecord& record, Game* game) override;
};
