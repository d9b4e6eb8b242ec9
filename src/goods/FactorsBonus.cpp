/*
 * Remembers one pending reward, asks for a rewarded video and pays when the return event arrives.
 * A reward is either a pack copy in memory or a good's name in the configuration, and setting one
 * kind clears the other. The number n is stored for both kinds.
 */
#include "goods/FactorsBonus.h"

#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"

namespace {

constexpr char kNameKey[] = "FCommodityName";
constexpr char kAmountKey[] = "FactorBonusAmount";
constexpr char kReturnEvent[] = "event_ad_bonus_return";

} // namespace

FactorsBonus& FactorsBonus::instance()
{
    static FactorsBonus bonus;
    return bonus;
}

FactorsBonus::FactorsBonus()
{
    listen(kReturnEvent);
}

FactorsBonus::~FactorsBonus()
{
    unlistenAll();
}

void FactorsBonus::setBonusPack(const BonusPack& pack, std::uint32_t factor)
{
    if (Config* store = goodsConfig())
        store->setString(kNameKey, "");
    // The copy keeps the reward independent of the caller's pack, which may change or go away
    // before the video ends.
    m_pack = std::make_unique<BonusPack>(pack);
    requestVideo(factor);
}

void FactorsBonus::setCommodity(const Commodity& good, std::uint32_t amount)
{
    if (Config* store = goodsConfig())
        store->setString(kNameKey, good.getName());
    m_pack.reset();
    requestVideo(amount);
}

void FactorsBonus::requestVideo(std::uint32_t n)
{
    // Stored before the dispatch, so that a return event raised during it already finds n.
    if (Config* store = goodsConfig())
        store->setULong(kAmountKey, n);
    std::string placement = "factorBonus";
    dispatchNamedEvent("event_ad_bonus", nullptr, &placement);
}

bool FactorsBonus::processEvent(Event* event)
{
    if (event->name != kReturnEvent)
        return false;
    Config* store = goodsConfig();
    const std::string name = store != nullptr ? store->getString(kNameKey) : "";
    const unsigned long n = store != nullptr ? store->getULong(kAmountKey) : 0;
    // A stored name wins over a pack. The second test also sends the case without a pack here, so
    // the code below can use the pack without a null check.
    if (!name.empty() || !m_pack) {
        if (store != nullptr)
            store->setString(kNameKey, "");
        CommodityManager* manager = CommodityManager::instance();
        if (Commodity* good = manager != nullptr ? manager->getCommodity(name) : nullptr)
            good->add(n, false);
        return true;
    }
    // Paid once: the pending pack goes with the payment.
    const std::unique_ptr<BonusPack> pack = std::move(m_pack);
    for (unsigned long i = 0; i < n; ++i)
        pack->apply(false);
    return true;
}
