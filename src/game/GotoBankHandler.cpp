/*
 * Switches to the shop screen when a message box closes with result 1.
 */
#include "game/GotoBankHandler.h"

#include "game/GameFlowServices.h"

#include <optional>

void GotoBankHandler::dialogClosed(Dialog* dialog, unsigned)
{
    GameFlowServices& services = GameFlowServices::instance();
    const std::optional<int> result = services.getMessageBoxResult(dialog);
    // No result, or any number other than 1, leaves the current screen in place.
    if (result && *result == 1)
        services.changeScreen(kShopScreen);
}
