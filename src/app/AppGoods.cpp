#include "app/AppGoods.h"

#include "audio/SoundManager.h"
#include "core/app/Application.h"

AppGoods::AppGoods(Application& application, SoundManager& sounds) : m_application(application), m_sounds(sounds)
{
    GameFlowServices::setInstance(this);
    GoodsServices::setInstance(this);
}

AppGoods::~AppGoods()
{
    if (&GoodsServices::instance() == this)
        GoodsServices::setInstance(nullptr);
    if (&GameFlowServices::instance() == this)
        GameFlowServices::setInstance(nullptr);
}

void AppGoods::load(const std::string& shopFolder, bool clear)
{
    if (clear)
        m_runtime.manager().clear();
    m_runtime.load(shopFolder);
}

ICommodity* AppGoods::getCommodity(const std::string& name)
{
    return m_runtime.getCommodity(name);
}

void AppGoods::refreshAllCommodities()
{
    m_runtime.manager().refreshAll();
}

std::int64_t AppGoods::getLastUpdateTime()
{
    return m_application.getLastUpdateTime();
}

void AppGoods::playSound(const std::string& name)
{
    m_sounds.playSound(name, false);
}
