#pragma once

#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class GroupImage;

// The opened groups of the current game as tiles on a designed page
// ("GroupPortraitWidgetGroups"). A page file holds one child per group count, named by the
// count; its children "0", "1", ... mark the tiles' places in tile units. Tapping a tile
// posts "closed_group_pressed".
class GroupPortraitWidgetGroups : public Widget, public ZButtonDelegate {
public:
    GroupPortraitWidgetGroups();
    ~GroupPortraitWidgetGroups() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void arrangeChildren() override;
    void onButtonClicked(ZButton* button) override;

    // 0 the "left" page, 1 "right", 2 "middle"; null when the attribute named none.
    Widget* getPage(int index) const;
    int getPageIndex() const { return m_pageIndex; }
    const std::vector<std::string>& getGroupNames() const { return m_groupNames; }
    const std::vector<GroupImage*>& getTiles() const { return m_tiles; }
    Widget& getTilesContainer() { return *m_container; }

private:
    void clearTiles();

    std::map<int, std::unique_ptr<Widget>> m_pages;
    int m_pageIndex = 0;
    std::vector<std::string> m_groupNames;
    std::unique_ptr<Widget> m_container;
    std::vector<GroupImage*> m_tiles; // children of the container
};
