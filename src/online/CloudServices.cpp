/*
 * Connects the cloud saves to the rest of the game by forwarding each request to the singleton
 * that handles it. Callers go through instance(), which prefers an object installed by setInstance
 * over the built-in one. Where the Application or Device does not exist, the calls do nothing or
 * return false or null.
 */
#include "online/CloudServices.h"

#include "core/app/Application.h"
#include "core/app/ApplicationServices.h"
#include "core/device/Device.h"
#include "goods/GoodsServices.h"
#include "online/SocialShareHelper.h"
#include "screens/WaitScreen.h"
#include "screens/ZMessageBox.h"

namespace {

constexpr char kFacebook[] = "facebook";

CloudServices* g_installed = nullptr;

} // namespace

CloudServices& CloudServices::instance()
{
    // The default object is built on first use. The installed one is not owned, so it must outlive
    // its use; installing null brings the default back.
    static CloudServices defaults;
    return g_installed != nullptr ? *g_installed : defaults;
}

void CloudServices::setInstance(CloudServices* services)
{
    g_installed = services;
}

bool CloudServices::isFacebookConnected()
{
    return SocialShareHelper::instance().isConnected(kFacebook);
}

std::string CloudServices::facebookUserId()
{
    return SocialShareHelper::instance().getUserId(kFacebook);
}

void CloudServices::connectFacebook(std::function<void(bool)> done)
{
    SocialShareHelper::instance().connect(kFacebook, [done = std::move(done)](const ShareInfo&, int error,
                                                                              const std::string& message) {
        // A login that did not happen answers 0 "disconnected".
        if (done)
            done(error == 0 && message != "disconnected");
    });
}

void CloudServices::logoutFacebook()
{
    SocialShareHelper::instance().callHandler(kFacebook, {});
}

void CloudServices::returnToMainMenu()
{
    if (Application* application = Application::instance())
        application->returnToMainMenu();
}

void CloudServices::flushSaves()
{
    if (Device* device = Device::instance())
        device->flushWrites();
}

bool CloudServices::unpackSaves(const std::string& archive)
{
    Application* application = Application::instance();
    // Without an Application nothing is unpacked, and the caller sees the same false as for a
    // failed unpacking.
    return application != nullptr && application->unpackSaves(archive.data(), archive.size());
}

void CloudServices::showWaitScreen()
{
    // The screen has to be set before show can display it.
    WaitScreen::set(std::make_unique<CloudSaveWaitScreen>());
    WaitScreen::show();
}

void CloudServices::hideWaitScreen()
{
    // Makes a second hide harmless. The screen is hidden first and dropped afterwards, because
    // hide still needs it.
    if (WaitScreen::get() == nullptr)
        return;
    WaitScreen::hide();
    WaitScreen::set(nullptr);
}

bool CloudServices::showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& messageKey,
                                   const std::string& button1, const std::string& button2)
{
    return GoodsServices::instance().openMessageBox(delegate, tag, messageKey, button1, button2) != nullptr;
}

int CloudServices::messageBoxResult(Dialog* dialog)
{
    // A null dialog or one of another type gives 0, which matches none of CloudManager's box
    // results 1 to 3.
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    return box != nullptr ? box->getResult() : 0;
}

SchedulerTime* CloudServices::scheduler()
{
    Application* application = Application::instance();
    return application != nullptr ? application->services().getScheduler() : nullptr;
}
