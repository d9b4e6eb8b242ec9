/*
 * Passes ad requests on to advertisers made by name and decides from game events when an ad is
 * due. setup subscribes to the events and sets m_setupDone, without which hasAd and show answer
 * false; initAd adds the advertisers, and show asks them in the order they were added. The public
 * questions and requests for single kinds of ad go through these two methods. Above them sit the
 * waiting rules: a timed video, a count towards the next interstitial, and quotas that share the
 * draws among the offer walls.
 */
#include "ads/AdvertisementManager.h"

#include "ads/AdMediation.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/AdPresenceQuery.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "game/GameServices.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Widget.h"
#include "screens/Dialog.h"
#include "screens/ZMessageBox.h"

#include <algorithm>
#include <set>

namespace {

// While this flag is set in the Config, sendAdStat sends no further banner statistic.
constexpr char kBannerStatOnce[] = "STAT_BANNER_ACTION_once_send";
// Holds a time, whatever its name suggests: the second at which showTimedVideo last made an
// attempt.
constexpr char kLastTimedVideo[] = "social_ner_advertisers_weight_2";
constexpr std::int64_t kVideoCacheMillis = 3000;

AdvertisementManager* g_instance = nullptr;

// Null for the kinds that have no statistic, hiding a banner among them; sendAdStat then sends
// nothing.
const char* statName(AdKind kind)
{
    switch (kind) {
    case AdKind::Video:
        return "STAT_VIDEO_ACTION";
    case AdKind::Interstitial:
        return "STAT_INTERSTITIAL_ACTION";
    case AdKind::OfferWall:
        return "STAT_OFFER_ACTION";
    case AdKind::BannerShow:
        return "STAT_BANNER_ACTION";
    default:
        return nullptr;
    }
}

// Catches integers cast to AdKind that name no kind. A kind added above 5 has to raise this bound,
// or hasAd and show refuse it.
bool isKind(AdKind kind)
{
    const int value = static_cast<int>(kind);
    return value >= 0 && value <= 5;
}

// A stored 0 gives the full clock value, which counts as a very long time ago.
std::int64_t secondsSince(const Config& config, const char* key)
{
    return Clock::nowSeconds() - config.getLong(key);
}

} // namespace

AdvertisementManager::AdvertisementManager() = default;

// Only the registered manager clears the pointer, so deleting another one leaves the registered
// one reachable.
AdvertisementManager::~AdvertisementManager()
{
    unlistenAll();
    if (g_instance == this)
        g_instance = nullptr;
}

AdvertisementManager* AdvertisementManager::instance()
{
    return g_instance;
}

// The first manager stays registered until it is destroyed; later calls change nothing.
void AdvertisementManager::registerInstance(AdvertisementManager* manager)
{
    if (g_instance == nullptr)
        g_instance = manager;
}

// Fetched anew at each use and null without an application, so callers have to check it.
Config* AdvertisementManager::config()
{
    Application* application = Application::instance();
    return application != nullptr ? application->getConfig() : nullptr;
}

bool AdvertisementManager::hasConfig()
{
    return config() != nullptr;
}

// Succeeds once. A call made before the device and the Config exist returns false before anything
// has changed, so it can be repeated later.
bool AdvertisementManager::setup()
{
    Config* store = config();
    if (m_setupDone || Device::instance() == nullptr || store == nullptr)
        return false;
    // A 0 would read as an ad shown at time 0; storing the present makes the time since the last
    // ad start from now.
    if (store->getULong(cfg::kSocialNetLastAdShow) == 0)
        store->setLong(cfg::kSocialNetLastAdShow, static_cast<long>(Clock::nowSeconds()));
    for (const char* name :
         {kEventApplicationReturn, kEventLayoutDidChange, kEventReturnToGameFromReaction, kEventLastAdShow,
          kEventElementAbsolutelyNewDiscovered, kEventAdAction, kEventAdPresenceRequest, kEventAdHintClicked,
          kEventAdGlowClicked, kEventAdChestClicked, kEventAdShowDebug})
        listen(name);
    m_interstitialReactionCount = 0;
    for (const char* name :
         {kEventElementReaction, kEventElementReactionFailed, kEventAdBonus, kNoAdsBought, cfg::kShopTapjoyButton})
        listen(name);
    m_isTablet = Device::instance()->getDeviceTypeId() == 2;
    ofLog(OF_VERBOSE, "Ads: the device counts as a tablet: %s", m_isTablet ? "yes" : "no");
    // Off a tablet the banner follows the dialogs, on a tablet it follows the screens in
    // onEventLayoutDidChange.
    if (!m_isTablet) {
        for (const char* name : {"e_dialog_show", "e_dialog_hide", "e_dialog_dismiss"})
            listen(name);
    }
    // processEvent stores 2 here on a purchase. A setup that reads 2 or more keeps interstitials
    // off and has no need to hear of further purchases.
    const unsigned long purchases = store->getULong(cfg::kEnableInterstitialReactionFailed);
    m_interstitialsAllowed = purchases < 2;
    if (m_interstitialsAllowed)
        listen(kEventInappBuy);
    // Set last, because from here on hasAd and show reach the advertisers.
    m_setupDone = true;
    return true;
}

// Only chooses and stores the mediation networks; the advertisers themselves are made in initAd.
// Without a device the country is empty, and selectMediation then takes every listed network.
void AdvertisementManager::setupAds()
{
    Config* store = config();
    if (store == nullptr)
        return;
    Device* device = Device::instance();
    const std::string country = device != nullptr ? device->getCountryCode() : std::string();
    const std::string list = store->getString(cfg::kListMultiMediations);
    m_maxPercentMultiMediations = store->getULong(cfg::kMaxPercentMultiMediations);
    ofLog(OF_VERBOSE, "Ads: the mediation list is %s", list.c_str());
    MediationSelection selection = selectMediation(list, store->getString(cfg::kListMultiMediationsPrior), country);
    m_mediationNetworks = std::move(selection.networks);
    m_mediationPriorities = std::move(selection.priorities);
    m_mediationNetworkList = std::move(selection.networkList);
    m_mediationPriorityList = std::move(selection.priorityList);
    ofLog(OF_VERBOSE, "Ads: mediation networks \"%s\", priorities \"%s\", country \"%s\"", m_mediationNetworks.c_str(),
          m_mediationPriorities.c_str(), country.c_str());
}

// Returns true for a network that is already there without starting it again, and false when the
// factory knows no advertiser of that name.
bool AdvertisementManager::initAd(const std::string& network)
{
    if (network.empty())
        return false;
    if (m_advertisersByName.contains(network))
        return true;
    std::unique_ptr<Advertiser> advertiser = createByName<Advertiser>(FactoryRegistry::instance(), network);
    if (!advertiser)
        return false;
    ofLog(OF_VERBOSE, "Ads: network %s added", network.c_str());
    // Initialised and started before it is listed, so show never picks an advertiser that is not
    // ready.
    advertiser->init();
    advertiser->start();
    // The list keeps the order of adding, which is the order of preference in show, while the map
    // owns the object. Removing a map entry would have to remove the pointer here too.
    m_advertisers.push_back(advertiser.get());
    m_advertisersByName[network] = std::move(advertiser);
    return true;
}

void AdvertisementManager::onFocus()
{
    // A focus that comes before setup is only noted; the advertisers are resumed on a focus after
    // it.
    if (m_setupDone) {
        resumeAdvertisers();
        m_focusBeforeSetup = false;
    } else {
        m_focusBeforeSetup = true;
    }
    // Runs at each focus to pick up changes of the Config. Rebuilding also sets the remaining
    // quotas to 0, so the next offer wall request begins a new cycle.
    buildOfferWeights();
    updateAdsEnabled();
}

void AdvertisementManager::resumeAdvertisers()
{
    for (Advertiser* advertiser : m_advertisers)
        advertiser->onResume();
}

Advertiser* AdvertisementManager::findAdvertiser(const std::string& network) const
{
    auto it = m_advertisersByName.find(network);
    return it != m_advertisersByName.end() ? it->second.get() : nullptr;
}

// Gives 0 before setup and for an unknown network as well, so 0 does not prove that the network
// was asked.
long AdvertisementManager::getOfferWallReward(const std::string& network)
{
    Advertiser* advertiser = m_setupDone ? findAdvertiser(network) : nullptr;
    return advertiser != nullptr ? advertiser->getOfferWallReward() : 0;
}

void AdvertisementManager::clearOfferWallReward(const std::string& network)
{
    if (Advertiser* advertiser = m_setupDone ? findAdvertiser(network) : nullptr)
        advertiser->clearOfferWallReward();
}

bool AdvertisementManager::hasBanner()
{
    return hasAd(AdKind::BannerShow, "");
}

void AdvertisementManager::setBannerVisible(bool visible)
{
    show(visible ? AdKind::BannerShow : AdKind::BannerHide, "", "");
}

// Remembers the answer for 3000 milliseconds, so frequent callers do not question the advertisers
// each time. Asked at 10000 and again at 12999, the second call gets the stored answer; at 13000
// the advertisers are asked anew. m_videoChecked makes the very first call ask whatever the clock
// says.
bool AdvertisementManager::isVideoAvailable()
{
    const std::int64_t now = ofGetSystemTime();
    if (!m_videoChecked || now - m_videoCheckTime >= kVideoCacheMillis) {
        m_videoAvailable = hasAd(AdKind::Video, "");
        m_videoCheckTime = now;
        m_videoChecked = true;
    }
    return m_videoAvailable;
}

bool AdvertisementManager::showVideo(const std::string& placement)
{
    // Goes past the stored answer of isVideoAvailable: show asks the advertisers at this moment.
    if (!show(AdKind::Video, "", placement)) {
        ofLog(OF_NOTICE, "Ads: no network has a video for \"%s\"", placement.c_str());
        return false;
    }
    // Comes back to this manager's processEvent, which stores the time of the last ad.
    dispatchNamedEvent(kEventLastAdShow, nullptr);
    return true;
}

bool AdvertisementManager::hasOfferWall(const std::string& network)
{
    return hasAd(AdKind::OfferWall, network);
}

void AdvertisementManager::showOfferWall(const std::string& network)
{
    show(AdKind::OfferWall, network, "");
}

bool AdvertisementManager::hasInterstitial()
{
    return hasAd(AdKind::Interstitial, "");
}

void AdvertisementManager::showInterstitial()
{
    show(AdKind::Interstitial, "", "");
}

void AdvertisementManager::showOther()
{
    show(AdKind::Other, "", "");
}

bool AdvertisementManager::askAvailable(Advertiser& advertiser, AdKind kind)
{
    switch (kind) {
    case AdKind::Video:
        return advertiser.hasVideo();
    case AdKind::Interstitial:
        return advertiser.hasInterstitial();
    case AdKind::OfferWall:
        return advertiser.hasOfferWall();
    case AdKind::BannerShow:
    case AdKind::BannerHide:
        return advertiser.hasBanner();
    case AdKind::Other:
        return advertiser.hasOther();
    }
    return false;
}

void AdvertisementManager::callShow(Advertiser& advertiser, AdKind kind, const std::string& placement)
{
    switch (kind) {
    case AdKind::Video:
        advertiser.showVideo(placement);
        break;
    case AdKind::Interstitial:
        advertiser.showInterstitial();
        break;
    case AdKind::OfferWall:
        advertiser.showOfferWall();
        break;
    case AdKind::BannerShow:
    case AdKind::BannerHide:
        advertiser.setBannerVisible(kind == AdKind::BannerShow);
        break;
    case AdKind::Other:
        advertiser.showOther();
        break;
    }
}

// A named network answers for itself alone; with an empty name one advertiser that has the kind is
// enough, and those after it are not asked.
bool AdvertisementManager::hasAd(AdKind kind, const std::string& network)
{
    if (!m_setupDone || !isKind(kind))
        return false;
    if (!network.empty()) {
        Advertiser* advertiser = findAdvertiser(network);
        return advertiser != nullptr && askAvailable(*advertiser, kind);
    }
    return std::any_of(m_advertisersByName.begin(), m_advertisersByName.end(),
                       [kind](const auto& entry) { return askAvailable(*entry.second, kind); });
}

// The result depends on the path taken: for a named network it says that the advertiser exists,
// for a banner that some advertiser has one, and otherwise that an ad was requested from one that
// had it.
bool AdvertisementManager::show(AdKind kind, const std::string& network, const std::string& placement)
{
    if (!m_setupDone || !isKind(kind))
        return false;
    if (!network.empty()) {
        Advertiser* advertiser = findAdvertiser(network);
        if (advertiser == nullptr)
            return false;
        // A named advertiser is called without asking whether it has an ad, and no statistic is
        // sent; callers who care ask hasAd first.
        callShow(*advertiser, kind, placement);
        return true;
    }
    if (m_advertisers.empty())
        return false;
    // Banner requests go to all advertisers, not just the first with a banner, so hiding also
    // reaches whichever one is showing.
    if (kind == AdKind::BannerShow || kind == AdKind::BannerHide) {
        bool reported = false;
        for (Advertiser* advertiser : m_advertisers) {
            sendAdStat(kind, advertiser->getName());
            callShow(*advertiser, kind, placement);
            reported = reported || advertiser->hasBanner();
        }
        return reported;
    }
    // The first advertiser in the order of adding that has the kind gets the request, and the rest
    // are left alone.
    for (Advertiser* advertiser : m_advertisers) {
        if (askAvailable(*advertiser, kind)) {
            ofLog(OF_NOTICE, "Ads: ad shown: kind %d by %s for \"%s\"", static_cast<int>(kind),
                  advertiser->getName().c_str(), placement.c_str());
            sendAdStat(kind, advertiser->getName());
            callShow(*advertiser, kind, placement);
            return true;
        }
    }
    return false;
}

void AdvertisementManager::sendAdStat(AdKind kind, const std::string& network)
{
    const char* name = statName(kind);
    if (name == nullptr)
        return;
    // The banner statistic waits until some advertiser has a banner and then goes out once. The
    // flag is stored before the event is sent, and without a Config to hold it nothing is sent.
    if (kind == AdKind::BannerShow) {
        Config* store = config();
        if (store == nullptr || !hasBanner() || store->getBool(kBannerStatOnce))
            return;
        store->setUInt(kBannerStatOnce, 1);
    }
    // Lives on the stack and travels by pointer, so a listener has to copy what it wants to keep.
    std::vector<std::string> param{name, network};
    dispatchNamedEvent(kEventAdsActionStatic, nullptr, &param);
}

// Combines two settings: the shop's "custom" entries tell which offer walls are installed, the
// chances tell how often each may win. A wall has to appear in both to be drawn.
void AdvertisementManager::buildOfferWeights()
{
    Config* store = config();
    m_offerWeights.clear();
    if (store == nullptr)
        return;
    std::set<std::string, std::less<>> installed;
    std::vector<std::string> keys;
    store->getKeysWithNumberSuffix(keys, "shop_bonus_");
    for (const std::string& key : keys) {
        const Json entry(store->getString(key));
        if (entry.hasError() || entry.get("type").toString() != "custom")
            continue;
        // The wall's name is what follows the first six characters of the class: "abcdefWall"
        // gives "Wall". A class of six characters or fewer names no wall.
        const std::string factoryName = entry.get("class").toString();
        if (factoryName.size() > 6)
            installed.insert(factoryName.substr(6));
    }
    const std::string chances = store->getString(cfg::kChanceOffers);
    const Json json(chances);
    if (json.hasError() || !json.root().isObject()) {
        ofLog(OF_ERROR, "config: %s: \"%s\" is not a JSON object; no offer wall is drawn.", cfg::kChanceOffers,
              chances.c_str());
        return;
    }
    for (JsonRef member = json.root().firstChild(); !member.isNull(); member.next()) {
        if (!installed.contains(member.name()))
            continue;
        // Chances are percentages: 25 becomes 0.25. A value that is not a number counts as 1,
        // which is 0.01.
        const float weight =
            member.type() == JsonType::Float || member.type() == JsonType::Integer ? member.asFloatOr(1.0f) : 1.0f;
        // Keys run from 0 in the order of the walls kept, and the quota starts at 0, so the first
        // request begins a cycle.
        const int key = static_cast<int>(m_offerWeights.size());
        m_offerWeights[key] = OfferWeight{std::string(member.name()), weight / 100.0f, 0};
    }
}

// Refills the quotas once all of them are used up and tells whether it did. The total is the
// number of walls times the multiplier, shared by chance: 2 walls, a multiplier of 10 and chances
// of 0.75 and 0.25 give 15 and 5. With no walls it returns true and fills nothing.
bool AdvertisementManager::startCycleIfSpent()
{
    if (std::any_of(m_offerWeights.begin(), m_offerWeights.end(),
                    [](const auto& entry) { return entry.second.remaining != 0; }))
        return false;
    Config* store = config();
    const unsigned long multiplier = store != nullptr ? store->getULong(cfg::kChanceMultiplier) : 1;
    const float quota = static_cast<float>(m_offerWeights.size() * multiplier);
    for (auto& [key, weight] : m_offerWeights) {
        const float share = quota * weight.chance;
        // The bounds keep the conversion to an integer defined: negative, NaN and oversized shares
        // all become 0.
        weight.remaining = share > 0.0f && share < 1.0e18f ? static_cast<std::uint64_t>(share) : 0;
    }
    return true;
}

std::map<int, AdvertisementManager::OfferWeight> AdvertisementManager::getOfferWeights()
{
    // A new cycle offers every wall, also those whose new quota is 0.
    const bool fresh = startCycleIfSpent();
    // Copies, so the caller can strike out candidates without touching the quotas.
    std::map<int, OfferWeight> candidates;
    for (const auto& [key, weight] : m_offerWeights) {
        if (fresh || weight.remaining != 0)
            candidates[key] = weight;
    }
    return candidates;
}

// Although a question, it can refill the quotas, just as a draw can.
bool AdvertisementManager::hasAnyOfferWall()
{
    const bool fresh = startCycleIfSpent();
    return std::any_of(m_offerWeights.begin(), m_offerWeights.end(), [this, fresh](const auto& entry) {
        return (fresh || entry.second.remaining != 0) && hasOfferWall(entry.second.name);
    });
}

// Draws evenly among the candidates and strikes out each one without a wall, so the loop ends
// after at most one turn per candidate. The chances do not weigh the single draw; they limit how
// often a wall can win within a cycle.
void AdvertisementManager::showRandomOfferWall()
{
    std::map<int, OfferWeight> candidates = getOfferWeights();
    while (!candidates.empty()) {
        auto it = candidates.begin();
        // The remainder brings a random value of exactly 1 back into range: with 3 candidates, 0.5
        // gives index 1, while 1.0 gives 3, which wraps to 0.
        std::advance(it, static_cast<long>(ofRandomuf() * static_cast<float>(candidates.size())) %
                             static_cast<long>(candidates.size()));
        if (hasOfferWall(it->second.name)) {
            showOfferWall(it->second.name);
            // A wall drawn at a quota of 0 stays at 0: the count never wraps.
            auto entry = m_offerWeights.find(it->first);
            if (entry != m_offerWeights.end() && entry->second.remaining > 0)
                --entry->second.remaining;
            return;
        }
        candidates.erase(it);
    }
}

// Gives 0 for "video" and 1 for everything else, including a missing Config.
int AdvertisementManager::getNeededAds()
{
    Config* store = config();
    const std::string needed = store != nullptr ? store->getString(cfg::kNeededAds) : std::string();
    return needed == "video" ? 0 : 1;
}

// Works the flag out anew and stores it, so callers use it where a purchase or a changed setting
// must count at once. One failed condition is enough to turn ads off.
bool AdvertisementManager::updateAdsEnabled()
{
    Config* store = config();
    m_adsEnabled = store != nullptr && m_interstitialsAllowed && !store->getBool(cfg::kAdInappBought) &&
                   store->getBool(cfg::kAdEnabled);
    return m_adsEnabled;
}

// Strictly more: for a count of 10, ten opened elements give false and eleven give true.
bool AdvertisementManager::hasOpenedOver(std::uint32_t count)
{
    return GameServices::instance().countOpenedElements("", true).first > count;
}

// Returns true for a presence request that carries its query, for the bonus event and for the
// debug event; the others return false and stay open to further listeners.
bool AdvertisementManager::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    const std::string& name = event->name;
    if (name == kEventInappBuy) {
        // Stores the value at which setup keeps interstitials off, then changes the flag for the
        // running session too.
        if (Config* store = config())
            store->setUInt(cfg::kEnableInterstitialReactionFailed, 2);
        m_interstitialsAllowed = false;
        unlisten(kEventInappBuy);
    } else if (name == kEventElementReaction || name == kEventElementReactionFailed) {
        onReaction(event);
    } else if (name == kEventApplicationReturn) {
        onApplicationReturn(event);
    } else if (name == kEventReturnToGameFromReaction) {
        onReturnToGameFromReaction(event);
    } else if (name == kEventLayoutDidChange) {
        onEventLayoutDidChange(event);
    } else if (name == kEventLastAdShow) {
        if (Config* store = config())
            store->setLong(cfg::kSocialNetLastAdShow, static_cast<long>(Clock::nowSeconds()));
    } else if (name == kEventAdPresenceRequest) {
        AdPresenceQuery* query = event->paramAs<AdPresenceQuery>();
        if (query == nullptr)
            return false;
        // The answer is written into the asker's own query object, and the response event carries
        // that same object.
        query->available = isVideoAvailable();
        dispatchNamedEvent(kEventAdPresenceResponse, nullptr, query);
        return true;
    } else if (name == kEventAdHintClicked || name == kEventAdGlowClicked || name == kEventAdBonus) {
        // A request without its placement could not be answered: it shows nothing.
        const std::string* placement = event->paramAs<std::string>();
        if (placement != nullptr)
            showVideo(*placement);
        return name == kEventAdBonus;
    } else if (name == kEventAdShowDebug) {
        showOther();
        return true;
    } else if (name == kEventAdChestClicked) {
        showVideo("chest");
    } else if (name == kNoAdsBought) {
        // Left for the shop's no-ads row, which hides itself on it.
        setBannerVisible(updateAdsEnabled());
    } else if (name == "e_dialog_show") {
        onDialogShow(event);
    } else if (name == "e_dialog_hide" || name == "e_dialog_dismiss") {
        // Reached only off a tablet, since setup subscribes to the dialog events there alone.
        setBannerVisible(false);
    } else if (name == cfg::kShopTapjoyButton) {
        onOfferButton();
    }
    return false;
}

void AdvertisementManager::onDialogShow(Event* event)
{
    // With ads disabled the banner is left as it is, not hidden.
    if (!updateAdsEnabled())
        return;
    const Dialog* dialog = static_cast<const Dialog*>(event->sender);
    const std::string id = dialog != nullptr ? dialog->getDialogId() : std::string();
    static const std::set<std::string, std::less<>> kBannerless = {"FullscreenPromoOperator",  "hint_dialog",
                                                                   "message_box_pentagram",    "message_box_chest",
                                                                   "facebook_dialog",          "cloud_save_dialog",
                                                                   "message_box_chest_success"};
    setBannerVisible(kBannerless.contains(id) ? false : m_adsEnabled);
    ofLog(OF_VERBOSE, "Ads: dialog %s shown", id.c_str());
}

// Compares the new screen with the one before it, so each change can lead to a timed video, a step
// towards an interstitial and, on a tablet, a banner change.
void AdvertisementManager::onEventLayoutDidChange(Event* event)
{
    Widget* layout = event->paramAs<Widget>();
    const std::string name = layout != nullptr ? layout->getName() : std::string();
    if (layout != nullptr) {
        // Needs a known earlier screen other than "MainMenu", so neither the first screen nor a
        // start from the main menu brings a video.
        if (!m_lastLayoutName.empty() && m_lastLayoutName != "MainMenu" && name.rfind("PlayMenu", 0) == 0 &&
            canShowTimedVideo())
            showTimedVideo(cfg::kSocialNetAdvertisersWeight);
        if (name.rfind("Groups", 0) == 0 && canCountInterstitial())
            countInterstitialReaction();
        if (m_isTablet && updateAdsEnabled()) {
            ofLog(OF_VERBOSE, "Ads: banner checked for the screen %s", name.c_str());
            const bool hide = name == "MainMenu" || name == "SlotMachine" || name.find("GameOver") != std::string::npos;
            setBannerVisible(!hide);
        }
    }
    // Written last, because the checks above need the previous name. An event without a layout
    // stores an empty name, and the change after it then counts as the first.
    m_lastLayoutName = name;
}

void AdvertisementManager::onApplicationReturn(Event*)
{
    if (canShowTimedVideo())
        showTimedVideo(cfg::kSocialNetAdvertisersWeight);
}

// Receives successful and failed reactions alike but counts only the failed ones.
void AdvertisementManager::onReaction(Event* event)
{
    if (event->name == kEventElementReactionFailed && m_interstitialsAllowed && canCountInterstitial())
        countInterstitialReaction();
}

// Counts up to the needed number and stays there until an interstitial is available. With 3
// needed, two calls only count and the third shows one; if none is ready the count is held at 3,
// so the next call tries again. Without a Config the number is 10.
void AdvertisementManager::countInterstitialReaction()
{
    Config* store = config();
    const std::uint64_t needed = store != nullptr ? store->getULong(cfg::kSocialNetAdInterstitialReactionCount) : 10;
    ++m_interstitialReactionCount;
    if (m_interstitialReactionCount < needed)
        return;
    m_interstitialReactionCount = needed;
    if (hasInterstitial()) {
        m_interstitialReactionCount = 0;
        showInterstitial();
    }
}

// Shares one stored time among its callers, so a video tried on a return to the application also
// delays the one on a screen change.
void AdvertisementManager::showTimedVideo(const std::string& intervalKey)
{
    Config* store = config();
    if (store == nullptr)
        return;
    // The built-in value is a JSON text, which reads as no wait at all.
    const std::string text = store->getString(intervalKey);
    // Only a text made of digits is a wait in seconds: "600" waits ten minutes, while an empty
    // text or one such as "{}" gives 0.
    const bool whole =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::int64_t interval = whole ? static_cast<std::int64_t>(store->getULong(intervalKey)) : 0;
    if (secondsSince(*store, kLastTimedVideo) < interval)
        return;
    // Stored before the video is requested and whatever comes of it, so an attempt that finds no
    // video starts the wait again as well.
    store->setLong(kLastTimedVideo, static_cast<long>(Clock::nowSeconds()));
    showVideo("");
}

// Asks the player only when there is both a wall and a video; with one of them it opens directly,
// and with neither nothing happens. The choice from the box arrives in dialogClosed.
void AdvertisementManager::onOfferButton()
{
    if (m_pendingBonusCheck)
        m_pendingBonusCheck();
    const bool wall = hasOfferWall("");
    const bool video = isVideoAvailable();
    if (wall && video) {
        GoodsServices::instance().openMessageBoxTemplate("message_box/message_box_tapjoy.xml", this, 0, "", "1", "2");
    } else if (wall) {
        showOfferWall("");
    } else if (video) {
        showVideo("");
    }
}

void AdvertisementManager::dialogClosed(Dialog* dialog, unsigned)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr)
        return;
    // Result 1 opens the wall and 3 plays the video; any other closes without an ad. show asks the
    // advertisers again, so an offer that ran out while the box was open shows nothing.
    if (box->getResult() == 1)
        showOfferWall("");
    else if (box->getResult() == 3)
        showVideo("");
}
