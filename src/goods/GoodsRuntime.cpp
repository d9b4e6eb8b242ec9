/*
 * Installs its own registry on construction, uninstalls it on destruction, and registers the
 * factory names before loading goods.
 */
#include "goods/GoodsRuntime.h"

#include "goods/GoodsRegistration.h"

GoodsRuntime::GoodsRuntime()
{
    CommodityManager::setInstance(&m_manager);
}

GoodsRuntime::~GoodsRuntime()
{
    // A registry that someone else installed later is left in place.
    if (CommodityManager::instance() == &m_manager)
        CommodityManager::setInstance(nullptr);
}

void GoodsRuntime::load(const std::string& shopFolder)
{
    registerGoodsTypes();
    m_manager.loadAll(shopFolder);
}
