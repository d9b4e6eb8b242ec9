/*
 * Keeps the free and bought amounts of a good in two configuration integers and announces changes
 * as events. No amount is cached: every read goes to the store, and without a store amounts read
 * as 0 and writes are dropped. The changing methods write first and post afterwards, so a listener
 * that asks the good sees the new amounts.
 */
#include "goods/Commodity.h"

#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "goods/GoodsServices.h"

#include <limits>

Config* goodsConfig()
{
    return GoodsServices::instance().config();
}

bool unlimitedMana()
{
    const Config* config = goodsConfig();
    return config != nullptr && config->getBool("mana_unlimited_purchased");
}

unsigned long CommodityInfo::getPrice() const
{
    const Config* store = goodsConfig();
    if (store == nullptr || price.empty() || !store->has(price))
        return 0;
    return store->getULong(price);
}

void Commodity::postChanged()
{
    // The event gets a pointer to this local copy, which ends with this method; a listener that
    // keeps the name must copy the text.
    std::string name = m_info.name;
    dispatchNamedEvent("commodity_cgf_changed", static_cast<void*>(this), &name);
}

CommodityInConfig::CommodityInConfig(std::string freeKey, std::string boughtKey)
    : m_freeKey(std::move(freeKey)), m_boughtKey(std::move(boughtKey))
{
}

std::uint64_t CommodityInConfig::read(const std::string& key) const
{
    const Config* store = goodsConfig();
    return store != nullptr ? store->getULong(key) : 0;
}

void CommodityInConfig::write(const std::string& key, std::uint64_t value)
{
    if (Config* store = goodsConfig())
        store->setULong(key, static_cast<unsigned long>(value));
}

std::uint64_t CommodityInConfig::getFreeAmount() const
{
    return read(m_freeKey);
}

std::uint64_t CommodityInConfig::getBoughtAmount() const
{
    return read(m_boughtKey);
}

std::uint64_t CommodityInConfig::getAmount() const
{
    const std::uint64_t a = getFreeAmount();
    const std::uint64_t b = getBoughtAmount();
    // A sum past the range stays at the top instead of wrapping.
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

void CommodityInConfig::add(std::uint64_t n, bool bought)
{
    const std::string& key = bought ? m_boughtKey : m_freeKey;
    const std::uint64_t old = read(key);
    const std::uint64_t top = kMaxAmount;
    // An amount past the top (kept by an older game) is neither raised nor cut.
    write(key, old >= top ? old : n > top - old ? top : old + n);
    // Adding 0 units still rewrites the stored value but posts no change.
    if (n != 0)
        postChanged();
}

void CommodityInConfig::subtract(std::uint64_t n)
{
    const std::uint64_t a = getFreeAmount();
    const std::uint64_t b = getBoughtAmount();
    const std::uint64_t t = getAmount();
    std::uint64_t freeLeft = 0;
    std::uint64_t boughtLeft = 0;
    // Free units go first and bought ones cover the rest: with 3 free and 5 bought, taking 4
    // leaves 0 free and 5 - (4 - 3) = 4 bought. Taking the total or more leaves both at 0 instead
    // of wrapping below it.
    if (n < t) {
        if (n <= a) {
            freeLeft = a - n;
            boughtLeft = b;
        } else {
            boughtLeft = b - (n - a);
        }
    }
    write(m_boughtKey, boughtLeft);
    write(m_freeKey, freeLeft);
    postChanged();
}

void CommodityInConfig::setAmount(std::uint64_t value, bool bought)
{
    // Replaces one amount and leaves the other; the value is stored as given, without the top that
    // add applies.
    write(bought ? m_boughtKey : m_freeKey, value);
    postChanged();
}
