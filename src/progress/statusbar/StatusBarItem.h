#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <string>

// Whether a good is available: "icon_on" while its amount is not 0, "icon_off" otherwise;
// the whole item hides while no good has its name. "event_statusbar_item_flash" with its
// good's name plays its "flash" animation.
class StatusBarItem : public Widget, public EventListener {
public:
    ~StatusBarItem() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;
    void refresh();
    void flash();

    const std::string& getCommodityName() const { return m_commodity; }

private:
    std::string m_commodity;
};
