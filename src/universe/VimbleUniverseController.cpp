#include "universe/VimbleUniverseController.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "universe/UniverseSettings.h"

void VimbleUniverseController::onShow()
{
    // Decided before the children show: a hidden entry's promo times nothing.
    const Config* settings = universe::config();
    setConditionVisible(settings != nullptr && universe::progressReached() &&
                        settings->getBool(cfg::kSocialNetShowVimbleUniverse));
    Widget::onShow();
}
