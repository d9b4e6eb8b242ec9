#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <string>

// The name of the artifact being described, in the "text" label through the localized
// property "alias"; the label shows only while a name is known. It hears
// "set_art_desc_header" from construction to destruction, also while hidden.
class StatusBarArtDescHeader : public Widget, public EventListener {
public:
    StatusBarArtDescHeader();
    ~StatusBarArtDescHeader() override;

    void onShow() override;
    bool processEvent(Event* event) override;
    void refresh();

    const std::string& getNameKey() const { return m_nameKey; }

private:
    std::string m_nameKey;
};
