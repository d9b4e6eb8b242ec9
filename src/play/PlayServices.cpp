/*
 * Gives the play screens one access point to services owned elsewhere: an installed object if
 * there is one, else defaults that ask Device and GameFlowServices.
 */
#include "play/PlayServices.h"

#include "core/device/Device.h"
#include "game/GameFlowServices.h"

namespace {

PlayServices* g_installed = nullptr;

} // namespace

PlayServices& PlayServices::instance()
{
    static PlayServices defaults;
    // Chosen anew on each call, so a reference kept across setInstance still means the earlier
    // object.
    return g_installed != nullptr ? *g_installed : defaults;
}

void PlayServices::setInstance(PlayServices* services)
{
    // The caller must keep the object alive until it installs another or null.
    g_installed = services;
}

std::string PlayServices::gameId()
{
    Device* device = Device::instance();
    return device != nullptr ? device->getGameID() : std::string();
}

void PlayServices::showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                  const std::string& button1, const std::string& button2, const std::string& price)
{
    GameFlowServices::instance().showMessageBox(delegate, tag, message, button1, button2);
}

std::optional<int> PlayServices::messageBoxResult(Dialog* dialog)
{
    return GameFlowServices::instance().getMessageBoxResult(dialog);
}
