#pragma once

#include "render/widgets/Widget.h"
#include "render/widgets/ZButton.h"

#include <vector>

// Makes its button children a group of tabs of which exactly one is selected
// ("TabWidget"): the selected tab is disabled in the state "selected", the others are
// enabled in the state "". Every show selects the first tab with a tap.
class TabWidget : public Widget, public ZButtonDelegate {
public:
    TabWidget() = default;
    explicit TabWidget(const std::string& name) : Widget(name) { }

    void onShow() override;
    void onButtonClicked(ZButton* button) override;

    const std::vector<ZButton*>& getTabs() const { return m_tabs; }

private:
    std::vector<ZButton*> m_tabs; // children, not owned
};
