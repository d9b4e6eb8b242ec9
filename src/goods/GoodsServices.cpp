/*
 * Answers the goods' requests when no subsystem has installed a service object of its own. Callers
 * go through instance(), which returns the installed object or a shared default one, and the
 * virtual call then lands in an override or in the bodies here. The defaults pass work on to
 * Application and Device where these exist; requests for message boxes are logged and dropped, and
 * a missing application or device gives null, false or no action.
 */
#include "goods/GoodsServices.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "goods/BonusPack.h"
#include "screens/ZMessageBox.h"

namespace {

// A bare pointer: an installed object must be uninstalled before it is destroyed, or instance()
// would return a dangling reference.
GoodsServices* g_installed = nullptr;

} // namespace

GoodsServices& GoodsServices::instance()
{
    static GoodsServices defaults;
    return g_installed != nullptr ? *g_installed : defaults;
}

void GoodsServices::setInstance(GoodsServices* services)
{
    g_installed = services;
}

Config* GoodsServices::config()
{
    Application* application = Application::instance();
    return application != nullptr ? application->getConfig() : nullptr;
}

std::int64_t GoodsServices::now()
{
    return Clock::nowSeconds();
}

bool GoodsServices::giveBonus(BonusPack* bought, BonusPack* free, const std::string& message, DialogDelegate*)
{
    // Either pack may be null. Packs with needApply unset are skipped, and apply receives true
    // only for the bought one.
    for (BonusPack* pack : {bought, free}) {
        if (pack != nullptr && pack->needApply)
            pack->apply(pack == bought);
    }
    ofLog(OF_NOTICE, "Bonus \"%s\" given without a reward box: there is no bonus checker yet.",
          free != nullptr ? free->name.c_str() : (bought != nullptr ? bought->name.c_str() : ""));
    // No box was shown, so the delegate is not called.
    return false;
}

void GoodsServices::buyNoAds()
{
    // The purchase is stored before the event goes out, so a listener that reads the setting sees
    // 1. Without a configuration the event is still sent.
    if (Config* store = config())
        store->setUInt("ad_inapp_bought", 1);
    dispatchNamedEvent("no_ads_bought", nullptr);
}

void GoodsServices::queueMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate*, unsigned, const std::string&,
                                    const std::string&)
{
    // The box is owned by this call and is destroyed on return.
    ofLog(OF_WARNING, "Message box %s not shown: no application shows the goods' boxes.",
          box ? box->getXmlFile().c_str() : "");
}

ZMessageBox* GoodsServices::openMessageBox(DialogDelegate*, unsigned, const std::string& message, const std::string&,
                                           const std::string&)
{
    ofLog(OF_WARNING, "Message box \"%s\" not shown: no application shows the goods' boxes.", message.c_str());
    return nullptr;
}

ZMessageBox* GoodsServices::openMessageBoxOver(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                               const std::string& button1, const std::string& button2)
{
    // A virtual call, so an override of openMessageBox serves both requests.
    return openMessageBox(delegate, tag, message, button1, button2);
}

ZMessageBox* GoodsServices::openMessageBoxTemplate(const std::string& templatePath, DialogDelegate*, unsigned,
                                                   const std::string&, const std::string&, const std::string&)
{
    ofLog(OF_WARNING, "Message box \"%s\" not shown: no application shows the goods' boxes.", templatePath.c_str());
    return nullptr;
}

bool GoodsServices::hasAspectResource(const std::string& path)
{
    Application* application = Application::instance();
    Device* device = Device::instance();
    std::string text;
    return application != nullptr && device != nullptr && device->readResourceFile(application->aspectPath(path), text);
}

void GoodsServices::applicationCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (Application* application = Application::instance())
        application->processCommand(command, params);
    else
        ofLog(OF_WARNING, "Command \"%s\" dropped: there is no application.", command.c_str());
}

void GoodsServices::changeLayout(const std::string& name, const std::string& transition)
{
    if (Application* application = Application::instance())
        application->changeLayout(name, transition);
}

bool GoodsServices::hasInAppSupport()
{
    Device* device = Device::instance();
    return device != nullptr && device->hasInAppSupport();
}
