#pragma once

#include "play/pictures/ElementImageDelegate.h"

#include <string>

class BaseGroupLandscapeWidgetElements;
class GroupLandscapeWidgetGroups;

// What the landscape group panels ask of the play field that owns them: to open a tapped
// group, to close the open one, and to hear the touches on their element pictures. The
// landscape play field implements it.
class GroupPanelOwner : public ElementImageDelegate {
public:
    virtual void openGroup(GroupLandscapeWidgetGroups* panel, const std::string& group, bool instant) = 0;
    virtual void closeGroup(BaseGroupLandscapeWidgetElements* panel, const std::string& group, bool instant) = 0;

protected:
    ~GroupPanelOwner() = default;
};
