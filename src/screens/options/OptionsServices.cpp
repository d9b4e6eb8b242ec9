/*
 * Gives the options screens one place to reach the rest of the application, with fallbacks that
 * let them run when a subsystem is not there. Callers go through instance(), which picks the
 * installed object or a built-in default. Some defaults forward to the application, the layout
 * manager or the widget services; others log through absent() and return an empty, null or failed
 * result that callers must be ready for.
 */
#include "screens/options/OptionsServices.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"

#include <mutex>
#include <set>

namespace {
OptionsServices* g_services = nullptr;
} // namespace

OptionsServices& OptionsServices::instance()
{
    static OptionsServices defaults;
    return g_services != nullptr ? *g_services : defaults;
}

void OptionsServices::setInstance(OptionsServices* services)
{
    // The bare pointer is kept, so whoever installs an object must pass null here before
    // destroying it.
    g_services = services;
}

void OptionsServices::absent(const char* what)
{
    static std::mutex lock;
    static std::set<std::string> logged;
    std::lock_guard guard(lock);
    // insert() reports true only for a name not yet in the set, so a call repeated on each frame
    // logs one line.
    if (logged.insert(what).second)
        ofLog(OF_NOTICE, "Options: %s not available; its calls do nothing.", what);
}

bool OptionsServices::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    Application* application = Application::instance();
    return application != nullptr && application->processCommand(command, params);
}

ZMessageBox* OptionsServices::showMessageBox(DialogDelegate*, unsigned, const std::string&, const std::string&,
                                             const std::string&)
{
    absent("message box queue");
    return nullptr;
}

void OptionsServices::setupMessageBox(std::unique_ptr<ZMessageBox>, DialogDelegate*, unsigned)
{
    // The box was moved into the parameter and is destroyed with it, so a raw pointer the caller
    // kept to it must not be used afterwards.
    absent("message box queue");
}

void OptionsServices::setupKeptMessageBox(ZMessageBox&, DialogDelegate*, unsigned, const std::string&,
                                          const std::string&, const std::string&)
{
    absent("message box queue");
}

void OptionsServices::purgeScreensExcept(Layout* keep)
{
    if (LayoutManager* layouts = screenServices().layoutManager())
        layouts->purgeAllExcept(keep);
}

void OptionsServices::purgeUnusedScreens()
{
    if (LayoutManager* layouts = screenServices().layoutManager())
        layouts->purgeUnused();
}

std::string OptionsServices::commonQuery()
{
    absent("game server queries");
    return {};
}

void OptionsServices::openSupportPage()
{
    Config* config = Application::currentConfig();
    Device* device = Device::instance();
    if (config == nullptr || device == nullptr)
        return;
    // With the default commonQuery the address simply ends in "?".
    device->openUrl(config->getString(cfg::kSupportUrl) + "?" + commonQuery());
}

float OptionsServices::getUsableWidth()
{
    return widgetServices().getVirtualWidth();
}

float OptionsServices::getUsableHeight()
{
    return widgetServices().getVirtualHeight();
}

void OptionsServices::connectSocial(const std::string& network, SocialResult done)
{
    absent("social log-in");
    // The callback runs on the caller's thread before this method returns, so the caller's state
    // must be ready before the call.
    if (done)
        done(network, true, "");
}

void OptionsServices::markAllAchievements()
{
    absent("achievements");
}

void OptionsServices::refreshPromotions()
{
    absent("promotion manager");
}

std::unique_ptr<Widget> OptionsServices::createElementPicture(const std::string&)
{
    absent("element pictures");
    return nullptr;
}

bool OptionsServices::setSlotElement(Widget*, std::unique_ptr<Widget>)
{
    // The picture is owned by the parameter, so it is destroyed even though no slot took it.
    absent("element slots");
    return false;
}
