#pragma once

#include "render/widgets/Widget.h"

class AlphabetWidget;

// The search panel of the landscape play field and of the encyclopedia
// ("LayoutAlphabetView"): binds its list "search" to the play field of the current screen and
// its letter index "index" to the list, again at every showing.
class LayoutAlphabetView : public Widget {
public:
    LayoutAlphabetView() = default;
    ~LayoutAlphabetView() override = default;

    void onShow() override;

    // The direct child "search" when it is an alphabet list.
    AlphabetWidget* getList();
};
