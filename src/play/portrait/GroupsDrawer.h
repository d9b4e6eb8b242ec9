#pragma once

#include "render/widgets/Widget.h"

class LayoutGroups;

// Draws the portrait play field of its screen: the two panes, the group tiles in name
// order and the dragged picture on top. It takes no touches; the screen does.
class GroupsDrawer : public Widget {
public:
    static constexpr const char* kName = "groupsdrawer";

    explicit GroupsDrawer(LayoutGroups* screen) : Widget(kName), m_screen(screen) { }
    void drawContent() override;
    LayoutGroups* getScreen() const { return m_screen; }

private:
    LayoutGroups* m_screen; // not owned
};
