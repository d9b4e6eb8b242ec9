/*
 * Forwards the portrait screen's requests to the widget, screen and game flow services, the
 * application and the device, unless a replacement object has been installed. Callers go through
 * the instance accessor each time, so a replacement takes effect at their next call.
 */
#include "play/portrait/PortraitServices.h"

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "game/GameFlowServices.h"
#include "render/widgets/WidgetServices.h"
#include "screens/ScreenServices.h"

namespace {

PortraitServices* g_portraitServices = nullptr;

} // namespace

PortraitServices& PortraitServices::instance()
{
    static PortraitServices defaults;
    return g_portraitServices != nullptr ? *g_portraitServices : defaults;
}

void PortraitServices::setInstance(PortraitServices* services)
{
    // Only the pointer is kept: the installed object must outlive its use here, or null must be
    // set before it is destroyed.
    g_portraitServices = services;
}

GameFlow* PortraitServices::getGameFlow()
{
    return widgetServices().getGameFlow();
}

ZMessageBox* PortraitServices::showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                              const std::string& button1, const std::string& button2)
{
    GameFlowServices::instance().showMessageBox(delegate, tag, message, button1, button2);
    // The request has been passed on by now, so null from this default does not mean that the
    // message was dropped.
    return nullptr;
}

void PortraitServices::playVoice(const std::string& name)
{
    screenServices().playSound(name);
}

void PortraitServices::playSound(const std::string& name)
{
    screenServices().playSound(name);
}

const QuoteManager* PortraitServices::getQuoteManager()
{
    const Application* application = Application::instance();
    // Both the application and its quotes can be absent, so callers have to check for null.
    return application != nullptr ? application->getQuoteManager() : nullptr;
}

std::string PortraitServices::getGameID()
{
    Device* device = Device::instance();
    return device != nullptr ? device->getGameID() : std::string();
}

float PortraitServices::getScreenWidth()
{
    return widgetServices().getVirtualWidth();
}
