/*
 * Grants what a purchased offer promises and tells whether the store should finish the purchase.
 * The handler keeps just the offer key; handle() looks up the offer's JSON, picks a base pack,
 * asks the live InAppManager for an extra bonus and passes both to giveBonus(). Product ids
 * beginning with "fortumo" take their mana amount from the id instead of from a configured pack.
 */
#include "shop/InAppHandlerBonusPack.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "shop/InAppManager.h"
#include "shop/OfferConfig.h"

namespace {

constexpr std::size_t kFortumoAmountAt = 8; // "fortumo", one separator, then the amount

} // namespace

InAppHandlerBonusPack::InAppHandlerBonusPack(std::string offerKey) : m_offerKey(std::move(offerKey))
{
}

InAppHandlerBonusPack::~InAppHandlerBonusPack() = default;

int InAppHandlerBonusPack::fortumoAmount(const std::string& productId)
{
    if (productId.size() <= kFortumoAmountAt)
        return 0;
    // For "fortumo_500x" the tail is "500x" and the digits stop at index 3, giving 500. When
    // nothing but digits follows, find_first_not_of returns npos and substr keeps the whole tail.
    const std::string tail = productId.substr(kFortumoAmountAt);
    const std::size_t digits = tail.find_first_not_of("0123456789");
    const std::string number = tail.substr(0, digits);
    if (number.empty())
        return 0;
    return readNumberOr<int>(number, 0, NumberSource{"store purchase", productId}, 0);
}

void InAppHandlerBonusPack::handle(const std::string& productId, const std::string&)
{
    Config* config = GoodsServices::instance().config();
    if (config == nullptr || config->getString(m_offerKey).empty())
        return;
    const Json offer = offerJson(*config, m_offerKey);
    CommodityManager* goods = CommodityManager::instance();

    BonusPack* pack = nullptr;
    if (productId.starts_with(kFortumo)) {
        // The pack lives in a member because only a raw pointer is passed on; a local one would be
        // destroyed when handle() returns.
        m_fortumoPack = std::make_unique<BonusPack>();
        Commodity* mana = goods != nullptr ? goods->getCommodity("mana") : nullptr;
        m_fortumoPack->items.push_back(BonusPack::Item{mana, fortumoAmount(productId), true});
        pack = m_fortumoPack.get();
    } else if (goods != nullptr) {
        pack = goods->getBonusPack(offerText(offer, "what"));
    }
    if (pack != nullptr && pack->stat.empty())
        pack->stat = kBaseStat;
    // A trace of every grant, not a fault: at the error level each purchase read as a failure.
    ofLog(OF_NOTICE, "InAppHandlerBonusPack::handle(): Asking for info for name %s", productId.c_str());

    BonusPack* bonus = nullptr;
    if (InAppManager* manager = InAppManager::instance()) {
        if (const InAppManager::InAppInfo* record = manager->getInAppInfoByName(productId)) {
            const auto [extra, end] = manager->getInAppBonus(*record);
            // The end second itself still counts: with an end of 1000 the bonus is granted at 1000
            // but not at 1001. An end of 0 never expires.
            if (extra != nullptr && (end == 0 || end >= GoodsServices::instance().now()))
                bonus = extra;
        }
    }
    if (bonus != nullptr && bonus->stat.empty())
        bonus->stat = kBonusStat;

    GoodsServices::instance().giveBonus(pack, bonus, "SHOP_INAPP_SUCCESS_MESSAGE");
    // The test is on the pack's name, not the product id. The flag is set before the event goes
    // out, so listeners that read it find it already 1.
    if (pack != nullptr && pack->name == "mana_unlimited") {
        config->setUInt(cfg::kManaUnlimitedPurchased, 1);
        dispatchNamedEvent(kUpdateManaWidget, this);
    }
}

bool InAppHandlerBonusPack::isConsumable()
{
    Config* config = GoodsServices::instance().config();
    if (config == nullptr || config->getString(m_offerKey).empty())
        return true;
    const Json offer = offerJson(*config, m_offerKey);
    const JsonRef consumable = offer.get("consumable");
    return consumable.isNull() || consumable.isTrue();
}
