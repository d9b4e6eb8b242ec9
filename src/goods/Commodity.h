#pragma once

#include "core/app/FactoryObject.h"
#include "core/app/ICommodity.h"

#include <cstdint>
#include <string>

class Config;

// How a shop entry shows a good.
enum class ShopState : int {
    Buyable = 0,
    Running = 1,
    NotBuyable = 2,
    Owned = 3,
};

// The description of a good read from the goods file.
struct CommodityInfo {
    std::string name;
    std::string icon;
    std::string short_desc;
    std::string long_desc;
    std::string title;
    std::string price;
    int amount = 0;
    std::string icon_big;

    const std::string& getIcon() const { return icon; }
    const std::string& getIconBig() const { return icon_big; }
    const std::string& getShortDesc() const { return short_desc; }
    const std::string& getLongDesc() const { return long_desc; }
    const std::string& getTitle() const { return title; }
    const std::string& getPriceKey() const { return price; }
    // The value of the configuration key named by the price attribute; 0 when absent.
    unsigned long getPrice() const;
    int getAmount() const { return amount; }
};

// A good of the economy, created by its factory name and kept by name in the registry.
class Commodity : public im::FactoryObject, public ICommodity {
public:
    std::uint64_t getAmount() const override = 0;
    void add(std::uint64_t n, bool bought) override = 0;
    void subtract(std::uint64_t n) override = 0;
    // Writes the price factor and a count for the shop entry where the good has them.
    virtual ShopState getShopState(float& factor, unsigned& count) const = 0;
    virtual void update() { }
    virtual bool needsRecharge() const { return false; }
    virtual std::uint64_t getFreeAmount() const = 0;
    virtual std::uint64_t getBoughtAmount() const = 0;

    // Takes what the good keeps from the configuration again and posts the change.
    virtual void refresh() { postChanged(); }

    const CommodityInfo& getInfo() const { return m_info; }
    CommodityInfo& getInfo() { return m_info; }
    const std::string& getName() const { return m_info.name; }

protected:
    // "commodity_cgf_changed": sender the good, parameter its name.
    void postChanged();

    CommodityInfo m_info;
};

// A good whose free and bought amounts live in two configuration integers.
class CommodityInConfig : public Commodity {
public:
    CommodityInConfig(std::string freeKey, std::string boughtKey);

    std::uint64_t getAmount() const override;
    void add(std::uint64_t n, bool bought) override;
    void subtract(std::uint64_t n) override;
    std::uint64_t getFreeAmount() const override;
    std::uint64_t getBoughtAmount() const override;
    // Stores the value as the bought or the free amount and posts the change.
    void setAmount(std::uint64_t value, bool bought);

    const std::string& freeKey() const { return m_freeKey; }
    const std::string& boughtKey() const { return m_boughtKey; }

protected:
    std::uint64_t read(const std::string& key) const;
    void write(const std::string& key, std::uint64_t value);

private:
    std::string m_freeKey;
    std::string m_boughtKey;
};

// The configuration store of the goods; null while there is none.
Config* goodsConfig();
// Unlimited mana was bought ("mana_unlimited_purchased"): mana prices are always met.
bool unlimitedMana();
