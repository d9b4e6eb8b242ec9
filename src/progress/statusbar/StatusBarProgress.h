#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <string>

class Label;

// The current game's progress in whole percent in the "value" label, through the
// localized "alias" format; refreshed on show and on "event_element_opened". Empty while
// no game is current.
class StatusBarProgress : public Widget, public EventListener {
public:
    ~StatusBarProgress() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;
    void refresh();

private:
    Label* m_value = nullptr; // a descendant, not owned
    std::string m_alias;
    bool m_includeClosedButDiscovered = false;
};
