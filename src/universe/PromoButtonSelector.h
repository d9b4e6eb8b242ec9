#pragma once

#include "render/widgets/ZButton.h"
#include "render/widgets/ZButtonDelegate.h"

#include <string>
#include <vector>

// Shows one of its child buttons, drawn by weighted chance (property "chance", 1 by default);
// a clicked one stays out of the draw for a configured time. Clicks go on to the outer delegate.
class PromoButtonSelector : public ZButton, public ZButtonDelegate {
public:
    // Caps a "chance" read from the layout, so that the draw stays small.
    static constexpr long kMaxChance = 100;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Shows one child by chance; false when none may be shown.
    bool choose();
    void onButtonClicked(ZButton* button) override;

    void setOuter(ZButtonDelegate* outer) { m_outer = outer; }
    ZButton* getCurrent() const { return m_current; }
    const std::vector<ZButton*>& getButtons() const { return m_buttons; }

    static std::string endTimeKey(const std::string& name);

private:
    static long chanceOf(ZButton* button);

    std::vector<ZButton*> m_buttons; // children, not owned
    ZButton* m_current = nullptr;
    ZButton* m_previous = nullptr;
    ZButtonDelegate* m_outer = nullptr; // not owned: the widget holding this selector
    bool m_loaded = false;
};
