#pragma once

#include "core/events/EventListener.h"

#include <functional>
#include <string>

// Tells the player in a box when a page they asked for could not be opened (no launcher or no
// browser on this computer, or an address that is refused): without it the tap did nothing
// they could see. Main thread only.
class LinkFailureNotice : public EventListener {
public:
    // Shows a box with the text key and its one button.
    using ShowBox = std::function<void(const std::string& textKey, const std::string& button)>;

    static constexpr const char* kTextKey = "LINK_NOT_OPENED";
    static constexpr const char* kButton = "DISMISS";

    explicit LinkFailureNotice(ShowBox show);
    ~LinkFailureNotice() override;
    LinkFailureNotice(const LinkFailureNotice&) = delete;
    LinkFailureNotice& operator=(const LinkFailureNotice&) = delete;

    bool processEvent(Event* event) override;

private:
    ShowBox m_show;
};
