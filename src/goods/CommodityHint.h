#pragma once

#include "goods/Commodity.h"

#include <cstdint>
#include <string>

// A hint good: once used up, one unit comes back after a waiting period.
class CommodityHint : public CommodityInConfig {
public:
    CommodityHint(std::string freeKey, std::string boughtKey);

    void add(std::uint64_t n, bool bought) override;
    ShopState getShopState(float& factor, unsigned& count) const override;
    void update() override;
    bool needsRecharge() const override;
    // Wall-clock second at which the next unit comes back; 0 while no wait runs.
    virtual std::uint64_t getRechargeTime() const;
    // Seconds one unit takes to come back.
    virtual std::uint64_t getRechargePeriod() const { return 60; }

    const std::string& timeoutKey() const { return m_timeoutKey; }

private:
    std::string m_timeoutKey;
};

class CommodityHint1 : public CommodityHint {
public:
    CommodityHint1();
    std::uint64_t getRechargePeriod() const override;
};

class CommodityHint2 : public CommodityHint {
public:
    CommodityHint2();
    std::uint64_t getRechargePeriod() const override;
};

class CommodityHint3 : public CommodityHint {
public:
    CommodityHint3();
    bool needsRecharge() const override;
    std::uint64_t getRechargePeriod() const override;
    void refresh() override;

private:
    bool m_reloaded = false; // read once, when made
};

// The artifact hint goods never recharge.
class CommodityArtHintBase : public CommodityHint {
public:
    using CommodityHint::CommodityHint;
    bool needsRecharge() const override { return false; }
    void update() override { }
    std::uint64_t getRechargeTime() const override { return 0; }
};

class CommodityArtHint1 : public CommodityArtHintBase {
public:
    CommodityArtHint1();
};

class CommodityArtHint2 : public CommodityArtHintBase {
public:
    CommodityArtHint2();
};

class CommodityArtHint3 : public CommodityArtHintBase {
public:
    CommodityArtHint3();
};
