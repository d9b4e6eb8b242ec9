#pragma once

#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <string>

// The cloud button a screen places: "cloud" (Facebook) or "cloud_steam" (the alternative
// service) starts a sync through the cloud manager; the "badge" invites a first sync once
// the player has opened enough elements, until the first press.
class CloudSyncControl : public Widget, public ZButtonDelegate {
public:
    CloudSyncControl() = default;
    ~CloudSyncControl() override = default;

    void onShow() override;
    // Its buttons answer to the control, even when the screen takes its other buttons.
    void setButtonDelegate(ZButtonDelegate*, bool) override { }
    void onButtonClicked(ZButton* button) override;
    virtual void updateBadge();

    // How many opened main-game elements the game id asks for before the badge shows; -1
    // for a game that shows it at once.
    static int badgeThreshold(const std::string& gameId);
};
