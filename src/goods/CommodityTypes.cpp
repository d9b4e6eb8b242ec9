/*
 * Implements the rules by which each kind of good is counted, added, spent and offered in the
 * shop. Plain goods keep free and bought amounts in the configuration, timed goods keep end times
 * in those same two slots, and the lights share one type and one power. Pentagram power, the ad
 * switch and the surprise pack hand their work to GoodsServices. The two goods that disable
 * repetitions both run separateRepetitionTimes when made, so the order in which they are
 * constructed does not matter.
 */
#include "goods/CommodityTypes.h"

#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t kHour = 3600;
constexpr std::uint64_t kDay = 86400;

// A negative clock value becomes 0; cast directly, it would wrap to a huge number and every timed
// good would look expired.
std::uint64_t nowSeconds()
{
    const std::int64_t now = GoodsServices::instance().now();
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

std::uint64_t configValue(const char* key)
{
    const Config* store = goodsConfig();
    return store != nullptr ? store->getULong(key) : 0;
}

constexpr char kRepetitionsFree[] = "initgame_params_disable_repetitions";
constexpr char kRepetitionsBought[] = "initgame_params_disable_repetitions_buy";
constexpr char kRepetitionsFrameFree[] = "initgame_params_disable_repetitions_frame";
constexpr char kRepetitionsFrameBought[] = "initgame_params_disable_repetitions_frame_buy";

// The 24-hour good once kept its end times under the permanent good's keys, and the
// permanent good turned a stored end time into its switch at the next start. A value there
// that is not the switch is such an end time: it moves to the 24-hour good's own key of the
// same kind (free or bought), so that it stays a 24-hour time.
void separateRepetitionTimes()
{
    Config* store = goodsConfig();
    if (store == nullptr)
        return;
    const std::uint64_t on = CommodityDisableRepetitions::kOn;
    // The switch is in order when one key holds kOn and the other 0. If bought is kOn but free
    // still holds an end time such as 1700000000, the sum is not kOn and the good reads as off;
    // the loop below moves the end time away, and the sum is right again.
    if (configValue(kRepetitionsFree) + configValue(kRepetitionsBought) == on &&
        (configValue(kRepetitionsFree) == on || configValue(kRepetitionsBought) == on))
        return;
    const std::pair<const char*, const char*> keys[] = {{kRepetitionsFree, kRepetitionsFrameFree},
                                                        {kRepetitionsBought, kRepetitionsFrameBought}};
    for (const auto& [shared, own] : keys) {
        const std::uint64_t value = configValue(shared);
        if (value == 0 || value == on)
            continue;
        // Taking the maximum keeps a later end time already under the 24-hour good's own key, so
        // moving never shortens a running effect.
        store->setULong(own, static_cast<unsigned long>(std::max(value, configValue(own))));
        store->setULong(shared, 0);
    }
}

} // namespace

// ---- mana, undo, key, spins

CommodityMana::CommodityMana() : CommodityInConfig("initgame_params_mana", "initgame_params_mana_buy")
{
}

void CommodityMana::add(std::uint64_t n, bool bought)
{
    CommodityInConfig::add(n, bought);
    dispatchNamedEvent("blink_mana", static_cast<void*>(this));
}

// The spending is announced before the amount changes, and it is announced even when unlimited
// mana leaves the amount as it was. The event carries a 32-bit number, so a larger n is reported
// as INT32_MAX while the full n is subtracted.
void CommodityMana::subtract(std::uint64_t n)
{
    std::int32_t spent = static_cast<std::int32_t>(std::min<std::uint64_t>(n, INT32_MAX));
    dispatchNamedEvent("mana_subtracted", static_cast<void*>(this), &spent);
    const Config* store = goodsConfig();
    if (store == nullptr || !store->getBool("mana_unlimited_purchased"))
        CommodityInConfig::subtract(n);
    // Checked after the subtraction: with a threshold of 10 and 9 left, the event goes out, and
    // again at each later spending that leaves 10 or less. An unset threshold reads as 0.
    if (configValue("social_net_mana_depleted_threshold") >= getAmount())
        dispatchNamedEvent("event_mana_depleted", static_cast<void*>(this));
}

ShopState CommodityMana::getShopState(float& factor, unsigned& count) const
{
    factor = 1.0f;
    count = 1;
    return ShopState::NotBuyable;
}

CommodityUndo::CommodityUndo() : CommodityInConfig("initgame_params_undo", "initgame_params_undo_buy")
{
}

ShopState CommodityUndo::getShopState(float& factor, unsigned& count) const
{
    factor = 1.0f;
    count = 1;
    return ShopState::Buyable;
}

CommodityKey::CommodityKey() : CommodityInConfig("initgame_params_key", "initgame_params_key_buy")
{
}

ShopState CommodityKey::getShopState(float& factor, unsigned& count) const
{
    factor = 1.0f;
    count = 1;
    return ShopState::Buyable;
}

CommoditySpinFortune::CommoditySpinFortune()
    : CommodityInConfig("initgame_params_spin_fortune_free", "initgame_params_spin_fortune_buy")
{
}

ShopState CommoditySpinFortune::getShopState(float&, unsigned&) const
{
    return ShopState::NotBuyable;
}

// ---- timed frames

std::uint64_t CommodityFrame::getEndTime() const
{
    return std::max(getFreeAmount(), getBoughtAmount());
}

std::uint64_t CommodityFrame::getRemainingSeconds() const
{
    const std::uint64_t end = getEndTime();
    const std::uint64_t now = nowSeconds();
    return end > now ? end - now : 0;
}

std::uint64_t CommodityFrame::getAmount() const
{
    return getEndTime() >= nowSeconds() ? 1 : 0;
}

// Works on the later end time whichever slot holds it, then writes the result to the slot chosen
// by bought. With now at 1000, an end at 4600 and n of 2, the new end is 4600 + 7200 = 11800.
void CommodityFrame::add(std::uint64_t n, bool bought)
{
    const std::uint64_t now = nowSeconds();
    const std::uint64_t end = std::max(getEndTime(), now);
    // Buying while the effect runs extends it from its end; a huge count stops at the top.
    const std::uint64_t hours = std::min<std::uint64_t>(n, (UINT64_MAX - end) / kHour);
    setAmount(end + hours * kHour, bought);
}

// Time is not taken off hour by hour: a nonzero n ends the effect. Both slots are cleared because
// the later one decides the end.
void CommodityFrame::subtract(std::uint64_t n)
{
    if (n == 0)
        return;
    setAmount(0, true);
    setAmount(0, false);
}

// While running, factor falls with the time left, from 0.5 at a day or more: 12 hours give 43200 *
// 0.5 / 86400 = 0.25. When idle, the count of 24 stands for 24 units of one hour.
ShopState CommodityFrame::getShopState(float& factor, unsigned& count) const
{
    if (getAmount() != 0) {
        const std::uint64_t left = std::min(getRemainingSeconds(), kDay);
        factor = static_cast<float>(left) * 0.5f / static_cast<float>(kDay);
        count = 1;
        return ShopState::Running;
    }
    factor = 1.0f;
    count = 24;
    return ShopState::Buyable;
}

CommodityFrameDotted::CommodityFrameDotted()
    : CommodityFrame("initgame_params_nonpaired", "initgame_params_nonpaired_buy")
{
}

CommodityFrameGray::CommodityFrameGray() : CommodityFrame("initgame_params_final", "initgame_params_final_buy")
{
}

CommodityDisableRepetitionsFrame::CommodityDisableRepetitionsFrame()
    : CommodityFrame(kRepetitionsFrameFree, kRepetitionsFrameBought)
{
    separateRepetitionTimes();
}

CommodityLuck::CommodityLuck() : CommodityFrame("initgame_params_luck", "initgame_params_luck_buy")
{
}

// Differs from the other timed goods: while it runs it is NotBuyable instead of Running, and it is
// offered in units of two hours.
ShopState CommodityLuck::getShopState(float& factor, unsigned& count) const
{
    factor = 1.0f;
    if (getAmount() != 0) {
        count = 1;
        return ShopState::NotBuyable;
    }
    count = 2;
    return ShopState::Buyable;
}

// ---- disable repetitions

CommodityDisableRepetitions::CommodityDisableRepetitions() : CommodityInConfig(kRepetitionsFree, kRepetitionsBought)
{
    separateRepetitionTimes();
}

void CommodityDisableRepetitions::refresh()
{
    separateRepetitionTimes();
    Commodity::refresh();
}

std::uint64_t CommodityDisableRepetitions::getAmount() const
{
    // The sum must be exactly kOn, so if both slots held kOn, or one held a leftover end time, the
    // switch would read as off. That is why add and subtract write both slots.
    return getFreeAmount() + getBoughtAmount() == kOn ? 1 : 0;
}

// A switch does not add up: a nonzero n turns it on and 0 turns it off. The value goes to the
// bought slot even for a free gift.
void CommodityDisableRepetitions::add(std::uint64_t n, bool)
{
    setAmount(n != 0 ? kOn : 0, true);
    setAmount(0, false);
}

void CommodityDisableRepetitions::subtract(std::uint64_t n)
{
    if (n == 0)
        return;
    setAmount(0, true);
    setAmount(0, false);
}

ShopState CommodityDisableRepetitions::getShopState(float& factor, unsigned& count) const
{
    if (getAmount() != 0) {
        factor = 0.5f;
        count = 1;
        return ShopState::Running;
    }
    factor = 1.0f;
    count = static_cast<unsigned>(kOn);
    return ShopState::Buyable;
}

// ---- light

std::uint64_t CommodityLight::activeType()
{
    return configValue("initgame_params_light_type");
}

std::uint64_t CommodityLight::power()
{
    return configValue("initgame_params_light_power");
}

// Type and power are written together because the power has a meaning only for the active type;
// storing a new type replaces the light that was active.
void CommodityLight::store(std::uint64_t type, std::uint64_t value)
{
    if (Config* config = goodsConfig()) {
        config->setULong("initgame_params_light_type", static_cast<unsigned long>(type));
        config->setULong("initgame_params_light_power", static_cast<unsigned long>(value));
    }
}

std::uint64_t CommodityLight::getAmount() const
{
    return activeType() == m_type ? power() : 0;
}

// Adding makes this type the active one. If another type was active, getAmount gives 0 and that
// light's power is lost: type 2 adding 30 over type 1 at 40 stores type 2 with 30. Power stops at
// 100, so 70 + 50 stores 100; testing n first keeps a + n from overflowing.
void CommodityLight::add(std::uint64_t n, bool)
{
    const std::uint64_t a = getAmount();
    store(m_type, n >= 100 || a + n > 100 ? 100 : a + n);
    if (n != 0)
        postChanged();
}

void CommodityLight::subtract(std::uint64_t n)
{
    const std::uint64_t a = getAmount();
    store(activeType(), n >= a ? 0 : a - n);
    if (n != 0)
        postChanged();
}

ShopState CommodityLight::getShopState(float& factor, unsigned& count) const
{
    // While type 3 is active, the other lights show as Owned and cannot be bought over it.
    if (activeType() == 3) {
        factor = 1.0f;
        count = 0;
        return ShopState::Owned;
    }
    const std::uint64_t a = getAmount();
    if (a < 100) {
        // Only the missing part is offered: at 30, factor is 0.7 and count is 70.
        factor = static_cast<float>(100 - a) / 100.0f;
        count = static_cast<unsigned>(100 - a);
        return ShopState::Buyable;
    }
    factor = 1.0f;
    count = 0;
    return ShopState::NotBuyable;
}

// This light is all or nothing: it reads as 100 whenever its type is active, whatever power is
// stored.
std::uint64_t CommodityLight3::getAmount() const
{
    return activeType() == 3 ? 100 : 0;
}

// Only removing exactly 100 has an effect, and it makes type 1 active with no power. Other values
// leave the light as it is, but listeners are still notified.
void CommodityLight3::subtract(std::uint64_t n)
{
    if (n == 100 && getAmount() == 100)
        store(1, 0);
    postChanged();
}

ShopState CommodityLight3::getShopState(float& factor, unsigned& count) const
{
    count = 100;
    if (getAmount() < 100) {
        factor = 1.0f;
        return ShopState::Buyable;
    }
    factor = 0.5f;
    return ShopState::Running;
}

void CommodityLight3::activate()
{
    store(3, 100);
    postChanged();
}

// ---- pentagram power, no ads

std::uint64_t CommodityPentagramPower::getAmount() const
{
    GoodsServices& services = GoodsServices::instance();
    const std::uint32_t step = services.pentagramStep();
    // The division rounds down, so a power of 50 with a step of 20 counts as 2 units; a step of 0
    // gives 0 instead of dividing by zero.
    return step == 0 ? 0 : services.pentagramPower() / step;
}

void CommodityPentagramPower::add(std::uint64_t n, bool)
{
    GoodsServices& services = GoodsServices::instance();
    // The sum is made in 64 bits and capped before the cast, so a large gift stops at the 32-bit
    // maximum instead of wrapping to a small power.
    const std::uint64_t power = services.pentagramPower() + n * services.pentagramStep();
    services.setPentagramPower(static_cast<std::uint32_t>(std::min<std::uint64_t>(power, UINT32_MAX)));
}

void CommodityPentagramPower::subtract(std::uint64_t n)
{
    GoodsServices& services = GoodsServices::instance();
    const std::uint32_t power = services.pentagramPower();
    services.setPentagramPower(n >= power ? 0 : static_cast<std::uint32_t>(power - n));
}

ShopState CommodityPentagramPower::getShopState(float& factor, unsigned& count) const
{
    GoodsServices& services = GoodsServices::instance();
    const std::uint32_t power = services.pentagramPower();
    factor = 1.0f;
    if (power >= 100) {
        count = 0;
        return ShopState::NotBuyable;
    }
    const std::uint32_t step = services.pentagramStep();
    // Offers the whole steps that fit below 100: a power of 50 and a step of 20 give 2. The return
    // above keeps 100 - power from going below zero.
    count = step == 0 ? 0 : (100 - power) / step;
    return ShopState::Buyable;
}

void CommodityNoAds::add(std::uint64_t, bool)
{
    GoodsServices::instance().buyNoAds();
}

ShopState CommodityNoAds::getShopState(float&, unsigned&) const
{
    return ShopState::Owned;
}

// ---- random surprise pack

void CommodityBonuspack::add(std::uint64_t, bool)
{
    CommodityManager* manager = CommodityManager::instance();
    if (manager == nullptr)
        return;
    std::vector<BonusPack*> packs;
    BonusPack* chosen = nullptr;
    if (manager->findBonusPacksByPrefix("surprise_chest", packs)) {
        std::uint64_t sum = 0;
        for (const BonusPack* pack : packs)
            sum += pack->chance > 0 ? static_cast<std::uint64_t>(pack->chance) : 0;
        const std::uint64_t c = Random::next();
        // Draws by weight. With chances 1, 0 and 3 the sum is 4: t of 0 takes the first pack, and
        // t of 1, 2 or 3 takes the third, because the running sums are 1, 1 and 4. Negative
        // chances count as 0.
        if (sum >= 1) {
            const std::uint64_t t = c % sum;
            std::uint64_t running = 0;
            // The first pack whose running sum passes t: a pack of chance 0 is never drawn.
            for (BonusPack* pack : packs) {
                running += pack->chance > 0 ? static_cast<std::uint64_t>(pack->chance) : 0;
                if (running > t) {
                    chosen = pack;
                    break;
                }
            }
        } else {
            // With no positive chance in the list, the packs are equally weighted.
            chosen = packs[c % packs.size()];
        }
    } else {
        chosen = manager->pickRandomBonusPack(5, true);
    }
    if (chosen == nullptr) {
        ofLog(OF_NOTICE, "The surprise pack has no pack to give.");
        return;
    }
    // A stat the pack already has is kept; the default is written into the chosen pack itself, so
    // it stays there after the gift.
    if (chosen->stat.empty())
        chosen->stat = "commodity_random_bonuspack";
    GoodsServices::instance().giveBonus(nullptr, chosen, "SHOP_INAPP_SUCCESS_MESSAGE");
}

ShopState CommodityBonuspack::getShopState(float& factor, unsigned& count) const
{
    factor = 1.0f;
    count = 0;
    return ShopState::Buyable;
}
