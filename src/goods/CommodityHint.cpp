/*
 * Gives an empty hint good one free unit back after a wait measured by the wall clock. Repeated
 * update calls drive it: the first one that finds the good empty stores a due time, and a later
 * one at or past that time adds the unit and clears it. The due time lives in the configuration
 * beside the amounts, not in the object. Derived goods supply the keys, the period and their own
 * recharge conditions.
 */
#include "goods/CommodityHint.h"

#include "core/config/Config.h"
#include "goods/GoodsServices.h"

namespace {

// Keeps the part after the last underscore: "initgame_params_hint1" gives "hint1_timeout". Free
// keys with the same ending would share one wait.
std::string timeoutKeyOf(const std::string& freeKey)
{
    const auto underscore = freeKey.rfind('_');
    return (underscore == std::string::npos ? freeKey : freeKey.substr(underscore + 1)) + "_timeout";
}

std::uint64_t configULong(const char* key)
{
    const Config* store = goodsConfig();
    return store != nullptr ? store->getULong(key) : 0;
}

} // namespace

// The base is built first and takes over the parameter, so the timeout key is derived from the
// stored key, not from the moved-from argument.
CommodityHint::CommodityHint(std::string freeKey, std::string boughtKey)
    : CommodityInConfig(std::move(freeKey), std::move(boughtKey)), m_timeoutKey(timeoutKeyOf(this->freeKey()))
{
}

void CommodityHint::add(std::uint64_t n, bool bought)
{
    // Goods arrived: a running wait is cancelled.
    if (n != 0 && needsRecharge())
        write(m_timeoutKey, 0);
    // The amount rises only after the check above, because needsRecharge depends on the good still
    // being empty.
    CommodityInConfig::add(n, bought);
}

ShopState CommodityHint::getShopState(float& factor, unsigned& count) const
{
    factor = 1.0f;
    count = 1;
    return ShopState::Buyable;
}

bool CommodityHint::needsRecharge() const
{
    return getAmount() == 0;
}

std::uint64_t CommodityHint::getRechargeTime() const
{
    return read(m_timeoutKey);
}

void CommodityHint::update()
{
    if (!needsRecharge())
        return;
    const std::uint64_t due = getRechargeTime();
    const std::int64_t nowSigned = GoodsServices::instance().now();
    // A negative time cast to unsigned would be huge and make any wait look finished, so it counts
    // as 0.
    const std::uint64_t now = nowSigned > 0 ? static_cast<std::uint64_t>(nowSigned) : 0;
    // No wait is running yet, so one starts: at second 1000 with a period of 60 the due time is
    // 1060.
    if (due == 0) {
        write(m_timeoutKey, now + getRechargePeriod());
        return;
    }
    if (now < due)
        return;
    CommodityInConfig::add(1, false);
    // Without this reset the old due time would pay a unit at once the next time the good runs
    // out.
    write(m_timeoutKey, 0);
    GoodsServices& services = GoodsServices::instance();
    services.playSound("hint_recharged");
    const std::string& name = getName();
    if (name == "hint1" || name == "hint2" || name == "hint3")
        services.addNotification("HINT_RECHARGED", "/hint/hint_" + name.substr(4) + "_recharged.png", "", "");
}

CommodityHint1::CommodityHint1() : CommodityHint("initgame_params_hint1", "initgame_params_hint1_buy")
{
}

std::uint64_t CommodityHint1::getRechargePeriod() const
{
    return configULong("commodity_hint1_reload_time_freeorblitz");
}

CommodityHint2::CommodityHint2() : CommodityHint("initgame_params_hint2", "initgame_params_hint2_buy")
{
}

std::uint64_t CommodityHint2::getRechargePeriod() const
{
    return configULong("commodity_hint2_reload_time");
}

CommodityHint3::CommodityHint3() : CommodityHint("initgame_params_hint3", "initgame_params_hint3_buy")
{
    const Config* store = goodsConfig();
    m_reloaded = store != nullptr && store->getBool("hint3_isreloaded");
}

void CommodityHint3::refresh()
{
    const Config* store = goodsConfig();
    // The switch is read before the base posts the change, so a listener that calls needsRecharge
    // gets the new answer.
    m_reloaded = store != nullptr && store->getBool("hint3_isreloaded");
    CommodityHint::refresh();
}

bool CommodityHint3::needsRecharge() const
{
    // With the switch off, an empty good starts no wait, and update does not pay one already
    // stored.
    return m_reloaded && getAmount() == 0;
}

std::uint64_t CommodityHint3::getRechargePeriod() const
{
    return configULong("commodity_hint3_reload_time");
}

CommodityArtHint1::CommodityArtHint1()
    : CommodityArtHintBase("initgame_params_ha_fifty_fifty", "initgame_params_ha_fifty_fifty_buy")
{
}

CommodityArtHint2::CommodityArtHint2()
    : CommodityArtHintBase("initgame_params_ha_show_group", "initgame_params_ha_show_group_buy")
{
}

CommodityArtHint3::CommodityArtHint3()
    : CommodityArtHintBase("initgame_params_ha_show_ele", "initgame_params_ha_show_ele_buy")
{
}
