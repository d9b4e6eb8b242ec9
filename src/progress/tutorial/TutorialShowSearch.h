#pragma once

#include "progress/tutorial/TutorialCondition.h"

// Points at the search button after ten changes of the group layout in a row; the next
// change or pick completes it.
class TutorialShowSearch : public TutorialCondition {
public:
    static constexpr int kChangesBeforeArrow = 10;

    TutorialShowSearch();

    bool processEvent(Event* event) override;
    int getLayoutChanges() const { return m_layoutChanges; }

protected:
    void step() override;

private:
    int m_layoutChanges = 0;
};
