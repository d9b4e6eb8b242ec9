#pragma once

#include "play/groups/GroupPanelOwner.h"

#include <string>
#include <vector>

namespace testsupport {

// Stands in for the landscape play field that owns the group panels: records each call.
class FakeGroupPanelOwner : public GroupPanelOwner {
public:
    struct Call {
        std::string what; // "open", "close", "down", "moved", "up", "touches"
        const void* source = nullptr;
        std::string name; // the group or the picture's element
        bool instant = false;
    };

    void openGroup(GroupLandscapeWidgetGroups* panel, const std::string& group, bool instant) override
    {
        calls.push_back({"open", panel, group, instant});
    }
    void closeGroup(BaseGroupLandscapeWidgetElements* panel, const std::string& group, bool instant) override
    {
        calls.push_back({"close", panel, group, instant});
    }
    void elementTouchDown(BaseElementImage* picture, const ofPoint&) override
    {
        calls.push_back({"down", picture, "", false});
    }
    void elementTouchMoved(BaseElementImage* picture, const ofPoint&) override
    {
        calls.push_back({"moved", picture, "", false});
    }
    void elementTouchUp(BaseElementImage* picture, const ofPoint&) override
    {
        calls.push_back({"up", picture, "", false});
    }
    void elementTouchesChanged(BaseElementImage* picture) override { calls.push_back({"touches", picture, "", false}); }

    std::vector<Call> calls;
};

} // namespace testsupport
