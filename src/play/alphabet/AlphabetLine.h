#pragma once

#include "render/widgets/Widget.h"

class AlphabetWidget;

// One row of element pictures in an alphabet list ("AlphabetLine"): its children side by
// side from the left, without gaps.
class AlphabetLine : public Widget {
public:
    AlphabetLine() = default;
    explicit AlphabetLine(AlphabetWidget* owner) : m_owner(owner) { }

    // Places the children left to right at y 0; the row becomes (0, 0, their total width,
    // the tallest one's height).
    bool fitToChildren(bool visibleOnly = false) override;
    AlphabetWidget* getOwner() const { return m_owner; }

private:
    AlphabetWidget* m_owner = nullptr; // the list that owns the row
};
