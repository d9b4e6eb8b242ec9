/*
 * Turns game events into marketing reports that a derived class sends. The constructor subscribes,
 * and processEvent reads each event's parameter and calls the matching report, skipping those
 * whose parameter is missing or does not qualify. Milestones and the one-time launch report also
 * keep their progress in the configuration, so they are not repeated at a later start.
 */
#include "social/IFacebookEvents.h"

#include "core/app/Application.h"
#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/StringUtils.h"
#include "game/GameServices.h"
#include "goods/Commodity.h"

#include <cstdint>
#include <vector>

namespace {

constexpr char kAmountFacebookElement[] = "amount_facebook_element";
// Elements between two reported milestones.
constexpr unsigned long kElementStep = 10;
constexpr char kGameIdWithEdition[] = "VimbleYorn";

// The store price of a product in whole units: its "price_" value is in hundredths.
float productPrice(const std::string& productId)
{
    const Config* config = Application::currentConfig();
    if (config == nullptr)
        return 0.0F;
    // A stored 499 becomes 4.99. The division is done in double and narrowed only at the end.
    return static_cast<float>(static_cast<double>(config->getULong(cfg::kPricePrefix + productId)) / 100.0);
}

} // namespace

IFacebookEvents::IFacebookEvents()
{
    listen(kEventTutorialComplete);
    listen(kEventInappBuy);
    listen(kEventInappClick);
    listen(kEventShopItemBuy);
    listen(kEventAdManaCost);
    listen(kEventFullMarketLinkClicked);
    listen(kEventElementDiscovered);
    listen(kEventSocialNetConnectionSuccess);
    listen(kEventApplicationLaunch);
}

// A game type without a name becomes "unknown"; others are put in lower case.
std::string IFacebookEvents::editionName(int gameType)
{
    const std::string name = gameTypeName(gameType);
    return name.empty() ? std::string("unknown") : toLower(name);
}

bool IFacebookEvents::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    const std::string& name = event->name;
    if (name == kEventTutorialComplete) {
        tutorialCompleted();
    } else if (name == kEventInappBuy) {
        const Json* purchase = event->paramAs<Json>();
        const std::string id = purchase != nullptr ? purchase->get("id").toString() : std::string();
        purchased(id, productPrice(id));
    } else if (name == kEventInappClick) {
        if (const std::string* id = event->paramAs<std::string>())
            addedToWishlist(*id, productPrice(*id));
    } else if (name == kEventSocialNetConnectionSuccess) {
        const char* network = event->paramAs<char>();
        // Matches by prefix, so any network name beginning with "facebook" counts as a
        // registration.
        if (network != nullptr && std::string_view(network).starts_with("facebook"))
            registrationCompleted();
    } else if (name == kEventShopItemBuy) {
        const ICommodity* good = event->paramAs<ICommodity>();
        // The parameter arrives as the interface, and only a Commodity has the name and price
        // needed here; another kind of good is not reported.
        if (const auto* commodity = dynamic_cast<const Commodity*>(good))
            addedToCart(commodity->getName(), static_cast<float>(commodity->getInfo().getPrice()));
    } else if (name == kEventFullMarketLinkClicked) {
        const std::uint64_t* clicks = event->paramAs<std::uint64_t>();
        // Reported only when the count carried by the event is exactly 1, so later clicks add
        // nothing.
        if (clicks != nullptr && *clicks == 1)
            searched();
    } else if (name == kEventElementDiscovered) {
        reportElementMilestones();
    } else if (name == kEventApplicationLaunch) {
        reportLaunch();
    }
    return false;
}

// Compares the opened elements of the start game with the stored milestone and reports every step
// passed since. Several steps can be due at once, hence the loop.
void IFacebookEvents::reportElementMilestones()
{
    Config* config = Application::currentConfig();
    if (config == nullptr)
        return;
    unsigned long milestone = config->getULong(kAmountFacebookElement);
    // 0 means nothing is stored yet, so counting starts at the first step.
    if (milestone == 0)
        milestone = kElementStep;
    GameServices& games = GameServices::instance();
    const unsigned long opened = games.countOpenedElements(games.getStartGameName(), true).first;
    // The milestone is raised before it is reported. With 10 stored and 23 opened, 20 and 30 are
    // reported and 30 is stored; exactly 10 opened reports nothing.
    while (opened > milestone) {
        milestone += kElementStep;
        levelAchieved(milestone);
    }
    // Saved so that the same steps are not reported again at the next discovery.
    config->setULong(kAmountFacebookElement, milestone);
}

void IFacebookEvents::reportLaunch()
{
    // Sent at every launch, ahead of the checks that limit the custom event below.
    appActivated();
    Config* config = Application::currentConfig();
    Device* device = Device::instance();
    // The custom event goes out once per configuration and only for this one game id; other games
    // leave the flag untouched.
    if (config == nullptr || device == nullptr || config->getULong(cfg::kSocialNetFbIdDone) != 0 ||
        device->getGameID() != kGameIdWithEdition)
        return;
    // Set before the report, so a later launch skips it whatever becomes of the event.
    config->setUInt(cfg::kSocialNetFbIdDone, 1);
    customEvent(editionName(device->getGameType()), device->getUDID());
}
