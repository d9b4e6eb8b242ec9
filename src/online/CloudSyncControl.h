#pragma once

#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <functional>
#include <string>

// The cloud button a screen places: "cloud" (Facebook) or "cloud_steam" (the alternative
// service) starts a sync through the cloud manager; the "badge" invites a first sync once
// the player has opened enough elements, until the first press.
class CloudSyncControl : public Widget, public ZButtonDelegate {
public:
    // What a press asks of the cloud manager, given the mode (0 Facebook, 1 the alternative).
    using PressHandler = std::function<void(int mode)>;

    CloudSyncControl() = default;
    ~CloudSyncControl() override = default;

    void onShow() override;
    void onButtonClicked(ZButton* button) override;
    virtual void updateBadge();

    // The owner of the cloud manager routes the presses to it; none routes nothing.
    static void setPressHandler(PressHandler handler);
    // How many opened main-game elements the game id asks for before the badge shows; -1
    // for a game that shows it at once.
    static int badgeThreshold(const std::string& gameId);
};
