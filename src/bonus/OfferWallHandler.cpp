/*
 * Pays free mana for what offer-wall networks report as earned. Each network is a set of constants
 * that a small constructor hands to the shared handler. From there init() builds a pack with one
 * mana item of 0, open() marks the entry for checking and shows the wall, and check() writes the
 * earned amount into that item, clears it at the ads side and answers the callback. The ad
 * services, the checker and the configuration may each be absent, so they are looked up and tested
 * at each use. The video entry at the end borrows the pack and marking helpers.
 */
#include "bonus/OfferWallHandler.h"

#include "bonus/BonusChecker.h"
#include "bonus/OfferWallServices.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"

#include <climits>
#include <vector>

namespace {

using Credit = OfferWallHandler::Credit;

// The values go by position, in the order of Member's fields: network key, pack header,
// description, icon, message, whether init() sets the network up, and how the amount is taken. The
// network key has to be the one the ad services know, as it goes into each call about this wall.
constexpr OfferWallHandler::Member kTapResearch{
    "tabresearch", "TabResearch", "TabResearch", "", "SHOP_BONUS_BTN_VIEWOFFERS", false, Credit::AnyNonZero};
constexpr OfferWallHandler::Member kAdGateMedia{
    "adgatemedia", "AdGateMedia",   "AdGateMedia", "VIEWOFFERS", "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS",
    true,          Credit::Positive};
constexpr OfferWallHandler::Member kFyber{"fyber", "Fyber",           "Fyber", "", "SHOP_BONUS_BTN_VIEWOFFERS",
                                          true,    Credit::AnyNonZero};
constexpr OfferWallHandler::Member kSurvata{"survata",
                                            "Survata",
                                            "Survata",
                                            "VIEWOFFERS",
                                            "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS",
                                            true,
                                            Credit::PositiveMultiplied};
constexpr OfferWallHandler::Member kIronsrc{
    "ironsrc", "IronSrc", "Iron Source", "VIEWOFFERS", "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS", true, Credit::Positive};
constexpr OfferWallHandler::Member kAdGem{"adgem", "AdGem",           "AdGem", "", "SHOP_BONUS_BTN_VIEWOFFERS",
                                          false,   Credit::AnyNonZero};
constexpr OfferWallHandler::Member kOffertoro{
    "offertoro", "Offertoro", "Offertoro", "VIEWOFFERS", "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS", true, Credit::Positive};

} // namespace

TapResearchHandler::TapResearchHandler() : OfferWallHandler(kTapResearch)
{
}
AdGateMediaHandler::AdGateMediaHandler() : OfferWallHandler(kAdGateMedia)
{
}
FyberHandler::FyberHandler() : OfferWallHandler(kFyber)
{
}
SurvataHandler::SurvataHandler() : OfferWallHandler(kSurvata)
{
}
IronsrcHandler::IronsrcHandler() : OfferWallHandler(kIronsrc)
{
}
AdGemHandler::AdGemHandler() : OfferWallHandler(kAdGem)
{
}
OffertoroHandler::OffertoroHandler() : OfferWallHandler(kOffertoro)
{
}

std::unique_ptr<BonusPack> OfferWallHandler::makeOfferPack(const std::string& stat, const std::string& header,
                                                           const Json& description)
{
    auto pack = std::make_unique<BonusPack>();
    pack->stat = stat;
    pack->header = header;
    CommodityManager* manager = CommodityManager::instance();
    // The mana item must stay first, because check() writes the earned amount into the front item.
    // Without a commodity manager its commodity is null, so readers of the pack have to test for
    // that.
    pack->items.push_back({manager != nullptr ? manager->getCommodity("mana") : nullptr, 0, true});
    pack->text = description.get("text").toString();
    return pack;
}

void OfferWallHandler::markForCheck(const std::string& bonusId)
{
    if (BonusChecker* checker = BonusChecker::instance()) {
        // The state is set before the pending checks are run, so that this entry already counts as
        // one to check.
        checker->setBonusState(bonusId, BonusChecker::kStateCheck, false);
        checker->checkPendingBonuses();
    }
}

void OfferWallHandler::init(const Json& description)
{
    // The statistic name is built from the network key: "fyber" gives "fyber_offer".
    m_pack = makeOfferPack(std::string(m_member.network) + "_offer", m_member.header, description);
    OfferWallServices* ads = OfferWallServices::instance();
    if (m_member.registersNetwork && ads != nullptr)
        ads->initAd(m_member.network);
}

bool OfferWallHandler::isAvailable()
{
    OfferWallServices* ads = OfferWallServices::instance();
    return ads != nullptr && ads->hasOfferWall(m_member.network);
}

void OfferWallHandler::open(const std::string& bonusId)
{
    // Marked before the wall opens, and also when there are no ad services, so the entry is
    // pending whatever happens in the wall.
    markForCheck(bonusId);
    if (OfferWallServices* ads = OfferWallServices::instance())
        ads->showOfferWall(m_member.network);
}

void OfferWallHandler::check(const std::string& bonusId, BonusCheckCallback callback)
{
    OfferWallServices* ads = OfferWallServices::instance();
    const int reported = ads != nullptr ? ads->getOfferWallReward(m_member.network) : 0;
    // A reported amount below 1 is nothing yet for every network: a negative one would take
    // mana away through the reward box.
    if (reported < 1) {
        // Code 1 tells the caller that nothing was collected. The entry's state is left as it is,
        // so a later check can still pick up a reward that arrives late.
        callback(bonusId, 1, "", this);
        return;
    }
    // Widened before multiplying, so that the product can pass the int range and be compared with
    // INT_MAX below.
    long long amount = reported;
    if (m_member.credit == Credit::PositiveMultiplied) {
        Config* config = GoodsServices::instance().config();
        // The default of 5 comes with the configuration's defaults.
        const unsigned long factor = config != nullptr ? config->getULong("survata_multiplier") : 5;
        // A reported 30 with a factor of 5 pays 150. A configured factor of 0 counts as 1, since
        // it would otherwise wipe out a reward the player has earned.
        amount *= static_cast<long long>(factor == 0 ? 1 : factor);
    }
    // For example, 500,000,000 reported at a factor of 5 makes 2,500,000,000, which is cut to
    // 2,147,483,647.
    if (amount > INT_MAX) {
        ofLog(OF_WARNING, "Offer wall %s reported %d; %lld is more than a reward can hold, %d is paid.",
              m_member.network, reported, amount, INT_MAX);
        amount = INT_MAX;
    }
    if (m_pack != nullptr && !m_pack->items.empty())
        m_pack->items.front().amount = static_cast<int>(amount);
    if (BonusChecker* checker = BonusChecker::instance())
        checker->setBonusState(bonusId, BonusChecker::kStateNone, false);
    // The services cannot be null here: without them the reported amount is 0 and the method has
    // already returned. Clearing keeps the next check from paying the same amount again. The
    // callback comes last because it receives this handler, whose pack must be filled by then.
    ads->clearOfferWallReward(m_member.network);
    callback(bonusId, 0, "", this);
}

void FakeVideoOfferHandler::init(const Json& description)
{
    m_pack = OfferWallHandler::makeOfferPack("fakevideooffer_offer", "fakevideooffer", description);
    ofLog(OF_NOTICE, "FakeVideoOfferHandler::init(): init");
}

bool FakeVideoOfferHandler::isAvailable()
{
    OfferWallServices* ads = OfferWallServices::instance();
    return ads != nullptr && ads->isVideoAvailable();
}

void FakeVideoOfferHandler::open(const std::string& bonusId)
{
    OfferWallHandler::markForCheck(bonusId);
    // The list lives only until this method returns, so a listener has to copy what it wants to
    // keep. The statistic goes out even when there are no ad services to show a video.
    std::vector<std::string> stat{"STAT_FAKE_OFFER_ACTION"};
    dispatchNamedEvent("event_ads_action_static", nullptr, &stat);
    if (OfferWallServices* ads = OfferWallServices::instance())
        ads->showVideo("");
}
