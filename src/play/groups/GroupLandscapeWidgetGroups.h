#pragma once

#include "animation/EffectorGroup.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <string>
#include <vector>

class GroupImage;
class GroupPanelOwner;

// The closed-groups panel of the landscape play field ("GroupLandscapeWidgetGroups"): one
// group tile for every opened group of the current game, on the grid that the template
// "interface/closed_groups_widget.xml" gives for that number of groups. A tap on a tile asks
// the owner to open the group; opening and closing animate the tiles. Taps are ignored while
// an animation runs.
class GroupLandscapeWidgetGroups : public Widget, public ZButtonDelegate, public EventListener {
public:
    static constexpr char kTemplateFile[] = "interface/closed_groups_widget.xml";

    GroupLandscapeWidgetGroups();
    ~GroupLandscapeWidgetGroups() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    // Places the tiles on the grid when shown, resized, given other groups or before an
    // animation; other layout passes (an effector's bookkeeping) leave animated tiles alone.
    void arrangeChildren() override;
    void setRect(const ofRectangle& rect) override;

    // The current game's opened groups, in the order the game lists them.
    virtual std::vector<std::string> collectGroupNames() const;
    void onButtonClicked(ZButton* button) override;
    bool processEvent(Event* event) override { return false; }

    const std::vector<std::string>& getGroupNames() const { return m_names; }
    const std::vector<GroupImage*>& getTiles() const { return m_tiles; }
    // The chosen tile flies to the target (panel coordinates) while the others vanish; the
    // panel ends hidden and opaque.
    void animateGroupOpen(const std::string& group, const ofRectangle& target, ZTime duration, ZTime delay);
    // The tiles come back to the grid, the chosen one from the start rectangle.
    void animateGroupClose(const std::string& group, const ofRectangle& start, ZTime duration);
    bool isAnimating() const { return !m_effects.isFinished(); }

    void setOwner(GroupPanelOwner* owner) { m_owner = owner; }
    GroupPanelOwner* getOwner() const { return m_owner; }
    void setSide(int side) { m_side = side; }
    int getSide() const { return m_side; }
    Widget& getTemplate() { return m_template; }

private:
    void rebuildTiles();
    // The grid rectangle of each tile; a tile without a template place keeps its own.
    std::vector<ofRectangle> gridRects();

    Widget m_template;
    bool m_templateLoaded = false;
    bool m_placeTiles = true;
    GroupPanelOwner* m_owner = nullptr;
    std::vector<std::string> m_names;
    std::vector<std::string> m_builtNames;
    std::vector<GroupImage*> m_tiles; // children owned through the tree
    EffectorGroup m_effects;
    int m_side = -1;
};
