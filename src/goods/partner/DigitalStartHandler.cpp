/*
 * Receives the partner's offer list as JSON and gives out the gifts that are due. Only the partner
 * layer's own events may report the install or bring a list; each new list replaces the old one
 * and is checked at once. The time of the last take is kept in the config under a key for each
 * offer and decides whether a gift is due again. One offer works through a purchase instead:
 * checkOffers arms it, and onPurchase pays the bonus when the right product is bought.
 */
#include "goods/partner/DigitalStartHandler.h"

#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "goods/partner/MessageBoxDigitalStarBonus.h"

#include <algorithm>
#include <memory>

namespace {

constexpr char kInAppBuy[] = "event_inapp_buy";

void addFree(const std::string& good, std::uint64_t amount)
{
    CommodityManager* goods = CommodityManager::instance();
    Commodity* commodity = goods != nullptr ? goods->getCommodity(good) : nullptr;
    if (commodity == nullptr) {
        ofLog(OF_WARNING, "Partner gift: there is no good \"%s\"; %llu not added", good.c_str(),
              static_cast<unsigned long long>(amount));
        return;
    }
    commodity->add(amount, false);
}

} // namespace

// Created on first use and never deleted, so it stays valid even while other static objects are
// destroyed at exit.
DigitalStartHandler& DigitalStartHandler::instance()
{
    static DigitalStartHandler* handler = new DigitalStartHandler();
    return *handler;
}

// Only the address matters, as an identity that no other object shares; the character itself is
// never read. Partner events have to carry this pointer as their sender to be accepted.
void* DigitalStartHandler::partnerLayer()
{
    static char token;
    return &token;
}

// The subscriptions start here, so instance() has to be called once before the partner layer sends
// anything, or its events go unheard.
DigitalStartHandler::DigitalStartHandler()
{
    listen(kCheckInstallEvent);
    listen(kUpdateOffersEvent);
}

// Drops the offers and the purchase subscription but keeps the two partner ones, so a later list
// is still received. The stored take times stay in the config, so a reset does not make a gift due
// again.
void DigitalStartHandler::reset()
{
    unlisten(kInAppBuy);
    m_offers.clear();
    m_installed = false;
    m_updateTime = 0;
    m_inAppArmed = false;
    m_enabled = false;
}

std::string DigitalStartHandler::lastTakeKey(const std::string& idText)
{
    // Offer 7, for example, has its last take under "7_LTTA".
    return idText + "_LTTA";
}

bool DigitalStartHandler::processEvent(Event* event)
{
    if (event == nullptr)
        return false;
    // Purchases are handled before the sender check because they do not have to come from the
    // partner layer; returning false lets other listeners see them too.
    if (event->name == kInAppBuy) {
        onPurchase(event);
        return false;
    }
    if (event->sender != partnerLayer()) {
        ofLog(OF_WARNING, "Partner event \"%s\" not from the partner layer; ignored", event->name.c_str());
        return false;
    }
    if (event->name == kCheckInstallEvent) {
        m_installed = true;
        m_enabled = true;
        return false;
    }
    if (event->name == kUpdateOffersEvent) {
        const std::string* text = event->paramAs<std::string>();
        receiveOffers(text != nullptr ? *text : std::string());
        return true;
    }
    return false;
}

void DigitalStartHandler::receiveOffers(const std::string& jsonText)
{
    m_enabled = true;
    // Cleared before parsing, so a broken list leaves no offers at all and not the previous ones.
    m_offers.clear();
    m_updateTime = GoodsServices::instance().now();
    Json json(jsonText);
    if (json.hasError() || !json.root().isArray()) {
        ofLog(OF_ERROR, "Partner offers: the list is not a JSON list (%s); no offers",
              json.hasError() ? json.errorMessage() : "another value");
        return;
    }
    for (JsonRef item = json.root().firstChild(); !item.isNull(); item.next()) {
        Offer offer;
        offer.off = item.get("isOff").isTrue();
        offer.activationTime = item.get("timeToActivate").asInt();
        offer.id = item.get("offer_id").asInt();
        offer.idText = std::to_string(offer.id);
        m_offers.push_back(offer);
    }
    // Highest id first; entries with the same id keep the order of the list. Ids 2, 5, 2 become 5,
    // 2, 2.
    std::stable_sort(m_offers.begin(), m_offers.end(), [](const Offer& a, const Offer& b) { return a.id > b.id; });
    checkOffers();
}

void DigitalStartHandler::checkOffers()
{
    GoodsServices& services = GoodsServices::instance();
    Config* config = services.config();
    const std::int64_t now = services.now();
    for (const Offer& offer : m_offers) {
        // The activation time is how long an offer stays open after its list arrived: with a list
        // received at 1000 and a value of 60, the offer still counts at 1060 and is skipped at
        // 1061. A value of 0 is skipped outright.
        if (offer.off || offer.activationTime == 0 || now - m_updateTime > offer.activationTime)
            continue;
        const std::int64_t last =
            config != nullptr ? static_cast<std::int64_t>(config->getULong(lastTakeKey(offer.idText))) : 0;
        // A last take later than now (a clock set back) is no licence for a gift.
        if (last > now) {
            ofLog(OF_WARNING, "Partner offer %d: its last take %lld is later than now %lld; no gift", offer.id,
                  static_cast<long long>(last), static_cast<long long>(now));
            continue;
        }
        // A stored 0 means never taken. The flag is kept because elapsed is 0 both for a gift
        // never taken and for one taken this second.
        const bool taken = last != 0;
        const std::int64_t elapsed = taken ? now - last : 0;
        switch (offer.id) {
        case kInAppMana:
            if (elapsed == 0 || elapsed < m_interval) {
                listen(kInAppBuy);
                m_inAppArmed = true;
                continue;
            }
            break;
        case kGlowRecharge:
        case kDailyHint:
        case kDailyMana:
            // Taken this very second counts as taken: a list naming a gift twice gives it once.
            if (taken && elapsed < m_interval)
                continue;
            if (offer.id == kGlowRecharge) {
                services.setPentagramPower(services.pentagramMaxPower());
            } else if (offer.id == kDailyHint) {
                // The random value becomes 1.1 to about 4 and is cut to a whole number: 9 gives
                // 1.9 and so level 1, 15 gives level 2, 25 gives level 3. The clamp below catches
                // a 4 at the upper end.
                const int level = static_cast<int>(ofRandom(1.0f, 30.0f) / 10.0f + 1.0f);
                addFree("hint" + std::to_string(std::clamp(level, 1, 3)), 1);
            } else {
                addFree("mana", 5);
            }
            break;
        default:
            // Inside the switch, continue moves on to the next offer, so an id without a case here
            // gets neither a stored take nor a message box.
            continue;
        }
        giveGift(offer, now);
    }
}

// Stores the take and queues the message box; it adds no goods itself, which is left to the
// callers.
void DigitalStartHandler::giveGift(const Offer& offer, std::int64_t now)
{
    GoodsServices& services = GoodsServices::instance();
    if (Config* config = services.config())
        config->setULong(lastTakeKey(offer.idText), static_cast<unsigned long>(now));
    services.queueMessageBox(std::make_unique<MessageBoxDigitalStarBonus>(offer.id), nullptr);
}

void DigitalStartHandler::onPurchase(Event* event)
{
    if (!m_inAppArmed)
        return;
    const Json* purchase = event->paramAs<Json>();
    // Purchases of other products are ignored and leave the bonus armed.
    if (purchase == nullptr || purchase->get("id").toString() != kBonusProduct)
        return;
    // Paid once: the bonus disarms and the take is stored, so the next list waits an interval.
    m_inAppArmed = false;
    unlisten(kInAppBuy);
    addFree("mana", 1000);
    // No list entry is at hand here, so a minimal offer is built: giveGift reads only the id and
    // its text form.
    Offer offer;
    offer.id = kInAppMana;
    offer.idText = std::to_string(kInAppMana);
    giveGift(offer, GoodsServices::instance().now());
}

void DigitalStartHandler::showOffer(int offerId)
{
    // The card sends a statistics event first; the show event below follows for every id.
    if (offerId == kCard) {
        std::string text = "STAT_DIGITAL_DOWNLOAD";
        dispatchNamedEvent(kEventDigitalStar, nullptr, &text);
    }
    std::string id = std::to_string(offerId);
    dispatchNamedEvent(kShowOfferEvent, this, &id);
}

void DigitalStartHandler::resetLastTake(int offerId)
{
    // Writing 0 restores the never-taken state, so a daily gift can be given again by the next
    // list that offers it.
    if (Config* config = GoodsServices::instance().config())
        config->setULong(lastTakeKey(std::to_string(offerId)), 0);
}
