#pragma once

#include "render/widgets/Widget.h"

#include <cstdint>

class BonusPack;
class Commodity;

// One good: its icon in "img" and an amount in "amount".
class CommodityWidget : public Widget {
public:
    void setCommodity(Commodity* good, std::int64_t amount);
    Commodity* getCommodity() const { return m_good; }
    std::int64_t getAmount() const { return m_amount; }
    void onHide() override;

private:
    Commodity* m_good = nullptr;
    std::int64_t m_amount = 0;
};

// A bonus pack: one good, two goods, mana, doubled mana, a text or a daily tile.
class BonusPackWidget : public Widget {
public:
    void setBonusPack(const BonusPack* pack, bool hideWhenEmpty);
    void setDailyPack(const BonusPack* pack);
    void showMana(std::int64_t amount, Widget* target);
    void showDoubleMana(int amount, bool visible);
    // What showDoubleMana does, for the doubled reward of any pack.
    void showDoubleBonus(int amount, bool visible) { showDoubleMana(amount, visible); }
};
