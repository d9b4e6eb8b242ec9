#pragma once

#include "screens/Layout.h"

// The alphabet screen of the portrait play mode ("LayoutAlphabetViewPortrait"): its list
// sends "selectElement" with the picked element, which is left for the play screen as
// "SELECT_ELEMENT", and the screen goes back.
class LayoutAlphabetViewPortrait : public Layout {
public:
    static constexpr char kSelectMessage[] = "SELECT_ELEMENT";

    LayoutAlphabetViewPortrait() = default;
    ~LayoutAlphabetViewPortrait() override = default;

    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
};
