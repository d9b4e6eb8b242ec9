#pragma once

#include "core/events/Event.h"

#include <cstdint>
#include <string>
#include <vector>

class Commodity;
class TiXmlElement;

// A named bundle of goods: the unit in which rewards are handed out.
class BonusPack {
public:
    struct Item {
        Commodity* commodity = nullptr; // in the registry; not owned
        // Wide enough for any amount a good holds (a server's reward, an offer wall's sum).
        std::int64_t amount = 0;
        bool showAmount = true;
    };

    int day = 0;
    int chance = 0;
    std::string name;
    std::string stat;
    std::string header;
    std::vector<Item> items;
    bool consumable = true;
    bool needApply = true;
    std::string text;

    // Fills the pack from a BonusPack element; items of unknown goods, of amount 0 and
    // negative or non-numeric amounts are left out.
    bool readXml(const TiXmlElement& element);
    // Fills the pack from its JSON form; a text that is not JSON leaves every default.
    bool readJson(const std::string& text);
    std::string toJson() const;
    // Adds every item's amount to its good.
    void apply(bool bought) const;
    // The amount of the first item of that good; 0 when there is none.
    std::int64_t getAmount(const std::string& commodityName) const;
};

template <> struct EventParamTraits<BonusPack> {
    static constexpr EventParamKind kind = EventParamKind::BonusPack;
};
