#pragma once

#include "ads/AdvertisementManager.h"

#include <string>
#include <utility>
#include <vector>

// The platform's ad manager, the one the host shell makes: it starts the shared manager
// when the first configuration from the game server has been applied, registers the
// platform's networks and decides when a rewarded video may be offered.
class PlatformAdvertisementManager : public AdvertisementManager {
public:
    PlatformAdvertisementManager();

    bool processEvent(Event* event) override;
    // Never reports that it did the work.
    bool setup() override;
    void initDefaultNetworks() override;
    bool show(AdKind kind, const std::string& network, const std::string& placement) override;
    bool canCountInterstitial() override;
    bool canShowTimedVideo() override;
    bool hasOpenedOver28() override;

    bool canShowVideoAfterReaction();
    // The opened-element count lies in one of the configured windows.
    bool isInElementWindow();
    bool isReady() const { return m_ready; }

protected:
    void onReturnToGameFromReaction(Event* event) override;

private:
    // No video within the configured time after a purchase button was pressed.
    bool purchasePressedRecently(const Config& store) const;
    bool timeoutPassed(const Config& store) const;

    bool m_ready = false;
    std::string m_windowsText;
    std::vector<std::pair<long, long>> m_windows;
};
