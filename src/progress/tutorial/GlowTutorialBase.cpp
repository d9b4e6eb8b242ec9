/*
 * Runs start on activation while the tutorial's flag is unset, and reads the count of light
 * endings.
 */
#include "progress/tutorial/GlowTutorialBase.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"

void GlowTutorialBase::onActivate()
{
    Widget::onActivate();
    const Config* store = Application::currentConfig();
    // A missing configuration counts as an unset flag.
    if (store == nullptr || !store->getBool(getConfigKey()))
        start();
}

unsigned long getGlowEndCount()
{
    const Config* store = Application::currentConfig();
    return store != nullptr ? store->getULong(cfg::kGlowEndCount) : 0;
}
