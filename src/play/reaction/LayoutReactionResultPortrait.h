#pragma once

#include "play/reaction/LayoutReactionResult.h"

#include <string>
#include <vector>

class ElementImage;
class GroupImage;
class ZImage;

// The portrait result page: the group tiles fly in from both sides into a row over the
// result pictures; new results turn in growing rays. Going back records where the tiles
// stand ("GROUPS_INITIAL"), so the play screen's drawer opens from there.
class LayoutReactionResultPortrait : public LayoutReactionResult {
public:
    struct Entry {
        ElementImage* picture; // owned by the page while shown
        GroupImage* tile;      // owned by the page while shown
        ZImage* ray;           // owned by the page while shown
    };

    ~LayoutReactionResultPortrait() override;

    void onHide() override;
    void update(const ZTime& dt) override;
    // The page's effects draw over the whole page.
    void draw() override;

    const std::vector<Entry>& entries() const { return m_entries; }
    // One line per tile: group name and rectangle, as the play screen reads them.
    std::string groupsInitialText() const;

protected:
    void placeResults(Game* game, Widget* groups, Widget* elements) override;
    bool goBack(const std::vector<std::string>& params) override;

private:
    void markNewResults();
    void deleteEntries();

    std::vector<Entry> m_entries;
    ZTime m_elapsed;
    bool m_groupsInitialStored = false;
};
