#pragma once

// What the portrait play field shows: nothing, the drawer of all opened groups, one group
// open on either side, or two.
enum class GroupsLayoutState : int {
    None = 0,
    Drawer = 1,
    LeftOpen = 2,
    RightOpen = 3,
    BothOpen = 4,
};
