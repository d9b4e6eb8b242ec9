#pragma once

#include "goods/CommodityManager.h"

#include <string>

class Commodity;

// The goods registry of the running game and the answers the application's hooks forward
// to it: start-up loading, the frame tick, pack reloads after a server configuration and
// lookups by name. Installs its registry as the process-wide one while it lives.
class GoodsRuntime {
public:
    GoodsRuntime();
    ~GoodsRuntime();
    GoodsRuntime(const GoodsRuntime&) = delete;
    GoodsRuntime& operator=(const GoodsRuntime&) = delete;

    // Registers the goods types and reads the goods files of the shop folder and the packs
    // of the configuration (the start-up step on the setup thread).
    void load(const std::string& shopFolder);
    // ApplicationServices::updateManagers, once a frame.
    void update() { m_manager.update(); }
    // ApplicationServices::loadBonusPacksFromConfig.
    void loadBonusPacksFromConfig() { m_manager.loadBonusPacksFromConfig(); }
    // Application::getCommodity; GameFlowServices::getCommodity.
    Commodity* getCommodity(const std::string& name) const { return m_manager.getCommodity(name); }
    CommodityManager& manager() { return m_manager; }

private:
    CommodityManager m_manager;
};
