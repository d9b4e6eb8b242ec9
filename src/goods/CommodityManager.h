#pragma once

#include "core/app/ZMutex.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The running registry's good of that name; null when there is none.
Commodity* findGood(const std::string& name);

// The goods registry: the goods and the bonus packs by name.
class CommodityManager {
public:
    CommodityManager() = default;
    ~CommodityManager();
    CommodityManager(const CommodityManager&) = delete;
    CommodityManager& operator=(const CommodityManager&) = delete;

    // The application's registry (not owned); null before one is set.
    static CommodityManager* instance();
    static void setInstance(CommodityManager* manager);

    // Reads one goods file; a missing file leaves the registry as it was.
    void readCommodities(const std::string& path);
    // "commodities.xml" of the shop folder, then every "*_commodities.xml" of it in name
    // order, then the packs of the configuration.
    void loadAll(const std::string& shopFolder);
    // Every good takes its amounts and switches from the configuration again (after a
    // save conversion) and posts its change.
    void refreshAll();

    Commodity* getCommodity(const std::string& name) const;
    void update();
    std::string toJson() const;
    void clear();
    void clearCommodities();

    void loadBonusPacksFromConfig();
    BonusPack* addBonusPack(const std::string& json);
    BonusPack* getBonusPack(const std::string& name);
    BonusPack* pickRandomBonusPack(int day, bool excludeMana);
    // The choice for a draw r of [0, 1]: the first candidate, in name order, at which the
    // running share of the chances reaches r.
    BonusPack* pickBonusPackAt(int day, bool excludeMana, double r);
    bool findBonusPacksByPrefix(const std::string& prefix, std::vector<BonusPack*>& out) const;
    void removeBonusPack(const std::string& name);

    // Held while packs are replaced and while the daily bonus box lists today's goods.
    ZMutex& mutex() { return m_mutex; }
    const std::map<std::string, std::unique_ptr<Commodity>>& commodities() const { return m_commodities; }
    const std::map<std::string, std::unique_ptr<BonusPack>>& bonusPacks() const { return m_packs; }

private:
    BonusPack* storePack(std::unique_ptr<BonusPack> pack);

    std::map<std::string, std::unique_ptr<Commodity>> m_commodities;
    std::map<std::string, std::unique_ptr<BonusPack>> m_packs;
    ZMutex m_mutex;
};
