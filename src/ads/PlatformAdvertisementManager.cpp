/*
 * Starts the ad networks once the configuration is there and applies the rules for when a video
 * may appear. The constructor listens for configuration updates, and each one calls setup() until
 * it has completed. Until then other events are dropped and show() refuses. Afterwards an ad
 * action leads to a video or an offer wall, and the remaining events go to the base class. The
 * timing rules read the configuration anew on each call.
 */
#include "ads/PlatformAdvertisementManager.h"

#include "ads/AdMediation.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "core/time/Clock.h"
#include "game/GameServices.h"

namespace {

constexpr char kAdOptionForced[] = "options_2816";

} // namespace

PlatformAdvertisementManager::PlatformAdvertisementManager()
{
    listen(kEventConfigFileUpdate);
}

bool PlatformAdvertisementManager::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    if (event->name == kEventConfigFileUpdate) {
        setup();
        return false;
    }
    if (!m_ready)
        return false;
    if (event->name == kEventAdAction) {
        if (getNeededAds() == 0)
            showVideo("");
        else
            showRandomOfferWall();
        return true;
    }
    return AdvertisementManager::processEvent(event);
}

bool PlatformAdvertisementManager::setup()
{
    // Stops only when both halves are done: if the base was set up earlier but m_ready is still
    // false, the platform half below still runs.
    if (!AdvertisementManager::setup() && m_ready)
        return false;
    if (!m_setupDone)
        return false; // no device or configuration yet: the next update tries again
    m_isTablet = false;
    for (const char* name : {"e_dialog_show", "e_dialog_hide", "e_dialog_dismiss"})
        listen(name);
    // Set before the adapters are created, because show() refuses while it is false and a repeated
    // setup() must stop at the first check.
    m_ready = true;
    Config* store = config();
    if (store != nullptr && store->getBool(cfg::kShopTapjoyButton))
        initAd("tapjoy");
    setupAds();
    initDefaultNetworks();
    if (m_focusBeforeSetup)
        onFocus();
    else
        buildOfferWeights();
    return false;
}

void PlatformAdvertisementManager::initDefaultNetworks()
{
    initAd("applovinmax");
}

bool PlatformAdvertisementManager::show(AdKind kind, const std::string& network, const std::string& placement)
{
    return m_ready && AdvertisementManager::show(kind, network, placement);
}

bool PlatformAdvertisementManager::isInElementWindow()
{
    Config* store = config();
    if (store == nullptr)
        return false;
    const std::uint32_t count = GameServices::instance().countOpenedElements("", true).first;
    // Read again only when the text changed: the rules may ask every frame.
    std::string text = store->getString(cfg::kAdInterstitialRanges);
    // The text is parsed before it is moved into m_windowsText, since the move gives its content
    // away.
    if (text != m_windowsText) {
        m_windows = parseElementWindows(text);
        m_windowsText = std::move(text);
    }
    // Both bounds belong to the window: with 10 to 20, a count of 20 matches and 21 does not. No
    // windows means no match.
    for (const auto& [low, high] : m_windows) {
        if (low <= static_cast<long>(count) && static_cast<long>(count) <= high)
            return true;
    }
    return false;
}

bool PlatformAdvertisementManager::canCountInterstitial()
{
    Config* store = config();
    return store != nullptr && !store->getBool(cfg::kAdInappBought) && store->getBool(cfg::kAdEnabled);
}

bool PlatformAdvertisementManager::purchasePressedRecently(const Config& store) const
{
    // A press at 1000 with a time of 60 still blocks at 1059, but no longer at 1060.
    return Clock::nowSeconds() - store.getLong(cfg::kInappPressed) < store.getLong(cfg::kInappPressedAdTime);
}

bool PlatformAdvertisementManager::timeoutPassed(const Config& store) const
{
    // With the last ad at 1000 and a timeout of 300, 1299 is too early and 1300 passes.
    return store.getBool(cfg::kAdEnabled) && Clock::nowSeconds() - store.getLong(cfg::kSocialNetLastAdShow) >=
                                                 store.getLong(cfg::kSocialNetLastAdShowTimeout);
}

bool PlatformAdvertisementManager::canShowTimedVideo()
{
    Config* store = config();
    if (store == nullptr)
        return false;
    // Either forced switch wins over everything below, including a bought no-ads good and the
    // timeout.
    if (store->getBool(kAdOptionForced) || store->getBool(cfg::kAdForced))
        return true;
    if (store->getBool(cfg::kAdInappBought) || !isInElementWindow() || purchasePressedRecently(*store))
        return false;
    return timeoutPassed(*store);
}

bool PlatformAdvertisementManager::hasOpenedOver28()
{
    return hasOpenedOver(28);
}

bool PlatformAdvertisementManager::canShowVideoAfterReaction()
{
    Config* store = config();
    if (store == nullptr)
        return false;
    if (store->getBool(cfg::kAdForced) || store->getBool(kAdOptionForced))
        return true;
    // Differs from canShowTimedVideo() in one condition: hasOpenedOver28() blocks here, where the
    // timed video needs a matching element window.
    if (store->getBool(cfg::kAdInappBought) || hasOpenedOver28() || purchasePressedRecently(*store))
        return false;
    return timeoutPassed(*store);
}

void PlatformAdvertisementManager::onReturnToGameFromReaction(Event*)
{
    if (canShowVideoAfterReaction())
        showVideo("");
}
