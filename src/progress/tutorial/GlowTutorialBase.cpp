#include "progress/tutorial/GlowTutorialBase.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"

namespace {

Config* config()
{
    Application* application = Application::instance();
    return application != nullptr ? application->getConfig() : nullptr;
}

} // namespace

void GlowTutorialBase::onActivate()
{
    Widget::onActivate();
    const Config* store = config();
    if (store == nullptr || !store->getBool(getConfigKey()))
        start();
}

unsigned long getGlowEndCount()
{
    const Config* store = config();
    return store != nullptr ? store->getULong(cfg::kGlowEndCount) : 0;
}
