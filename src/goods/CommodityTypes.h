/*
 * Declares the kinds of goods the game counts, sells and spends behind the common Commodity
 * interface. Callers add and subtract units and ask getShopState for an offer, while each class
 * decides what a unit is: a piece, an hour, a percent of light or a whole pack. Classes built on
 * CommodityInConfig store a free and a bought value; the others derive their amounts from shared
 * state or return constants.
 */
#pragma once

#include "goods/Commodity.h"

#include <cstdint>

// Sends events when mana is added, spent or running low, which is why add and subtract are
// overridden. It is not sold through the shop state.
class CommodityMana : public CommodityInConfig {
public:
    CommodityMana();
    void add(std::uint64_t n, bool bought) override;
    void subtract(std::uint64_t n) override;
    ShopState getShopState(float& factor, unsigned& count) const override;
};

class CommodityUndo : public CommodityInConfig {
public:
    CommodityUndo();
    ShopState getShopState(float& factor, unsigned& count) const override;
};

class CommodityKey : public CommodityInConfig {
public:
    CommodityKey();
    ShopState getShopState(float& factor, unsigned& count) const override;
};

// Its getShopState leaves factor and count untouched, so a caller must set them before the call.
class CommoditySpinFortune : public CommodityInConfig {
public:
    CommoditySpinFortune();
    ShopState getShopState(float& factor, unsigned& count) const override;
};

// A timed good: its free and bought values are end times in wall-clock seconds; one unit
// is one hour.
class CommodityFrame : public CommodityInConfig {
public:
    using CommodityInConfig::CommodityInConfig;
    // 1 while the effect lasts and 0 after it, not the number of hours; getRemainingSeconds gives
    // the time.
    std::uint64_t getAmount() const override;
    void add(std::uint64_t n, bool bought) override;
    // Ends the whole effect for a nonzero n, however many hours are left.
    void subtract(std::uint64_t n) override;
    ShopState getShopState(float& factor, unsigned& count) const override;
    // The later of the two stored end times.
    std::uint64_t getEndTime() const;
    // Seconds left of the running effect; 0 when past.
    std::uint64_t getRemainingSeconds() const;
};

class CommodityFrameDotted : public CommodityFrame {
public:
    CommodityFrameDotted();
};

class CommodityFrameGray : public CommodityFrame {
public:
    CommodityFrameGray();
};

// Shares its history with CommodityDisableRepetitions: its constructor also moves old end times
// out of that good's keys.
class CommodityDisableRepetitionsFrame : public CommodityFrame {
public:
    CommodityDisableRepetitionsFrame();
};

class CommodityLuck : public CommodityFrame {
public:
    CommodityLuck();
    ShopState getShopState(float& factor, unsigned& count) const override;
};

// The permanent switch: on when free + bought is INT_MAX. End times the 24-hour good once
// stored under these keys are moved to its own keys when either good is made.
class CommodityDisableRepetitions : public CommodityInConfig {
public:
    // Equals INT_MAX. An end time with exactly this value could not be told from the switch.
    static constexpr std::uint64_t kOn = 2147483647;

    CommodityDisableRepetitions();
    std::uint64_t getAmount() const override;
    void refresh() override;
    // The bought flag is ignored; the value is kept as bought.
    void add(std::uint64_t n, bool bought) override;
    void subtract(std::uint64_t n) override;
    ShopState getShopState(float& factor, unsigned& count) const override;
};

// The three kinds of light share the active type and its power.
class CommodityLight : public Commodity {
public:
    // The type is fixed for the object's life, while the active type is shared, so at most one of
    // the three types is lit at a time.
    explicit CommodityLight(std::uint32_t type) : m_type(type) { }
    std::uint64_t getAmount() const override;
    void add(std::uint64_t n, bool bought) override;
    void subtract(std::uint64_t n) override;
    ShopState getShopState(float& factor, unsigned& count) const override;
    // Light keeps no separate free part, so its whole amount is reported as bought.
    std::uint64_t getFreeAmount() const override { return 0; }
    std::uint64_t getBoughtAmount() const override { return getAmount(); }
    std::uint32_t lightType() const { return m_type; }

protected:
    static std::uint64_t activeType();
    static std::uint64_t power();
    // Replaces both shared values and notifies nobody; the callers post the change.
    static void store(std::uint64_t type, std::uint64_t power);

private:
    std::uint32_t m_type;
};

class CommodityLight1 : public CommodityLight {
public:
    CommodityLight1() : CommodityLight(1) { }
};

class CommodityLight2 : public CommodityLight {
public:
    CommodityLight2() : CommodityLight(2) { }
};

// Unlike the first two lights it has no partial power: it is either lit in full or off.
class CommodityLight3 : public CommodityLight {
public:
    CommodityLight3() : CommodityLight(3) { }
    std::uint64_t getAmount() const override;
    void subtract(std::uint64_t n) override;
    ShopState getShopState(float& factor, unsigned& count) const override;
    virtual void activate();
};

// Holds no state: the power and the size of one step come from GoodsServices. An amount is the
// number of whole steps in the power.
class CommodityPentagramPower : public Commodity {
public:
    std::uint64_t getAmount() const override;
    void add(std::uint64_t n, bool bought) override;
    void subtract(std::uint64_t n) override;
    ShopState getShopState(float& factor, unsigned& count) const override;
    std::uint64_t getFreeAmount() const override { return 0; }
    std::uint64_t getBoughtAmount() const override { return getAmount(); }
};

// Amounts are constant, so they do not tell whether ads were bought off; add passes the purchase
// on to GoodsServices.
class CommodityNoAds : public Commodity {
public:
    std::uint64_t getAmount() const override { return 1; }
    void add(std::uint64_t n, bool bought) override;
    void subtract(std::uint64_t) override { }
    ShopState getShopState(float& factor, unsigned& count) const override;
    std::uint64_t getFreeAmount() const override { return 0; }
    std::uint64_t getBoughtAmount() const override { return 1; }
};

// The random surprise pack: adding opens one pack.
class CommodityBonuspack : public Commodity {
public:
    // The pack is opened as soon as it is added, so there is never one in stock and nothing to
    // subtract.
    std::uint64_t getAmount() const override { return 0; }
    void add(std::uint64_t n, bool bought) override;
    void subtract(std::uint64_t) override { }
    ShopState getShopState(float& factor, unsigned& count) const override;
    std::uint64_t getFreeAmount() const override { return 0; }
    std::uint64_t getBoughtAmount() const override { return 0; }
};
