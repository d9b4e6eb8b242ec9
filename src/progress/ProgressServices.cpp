/*
 * Supplies the default answers behind ProgressServices, most of them by passing the question on:
 * the game flow to the widget services, time and plain message boxes to GameFlowServices, layouts,
 * sounds and images to the screen services. Two dialog requests have no default box, so they log
 * and return null, which callers must expect. An installed object replaces these answers by
 * overriding the virtual methods.
 */
#include "progress/ProgressServices.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "game/GameFlowServices.h"
#include "progress/log/MessageBoxShareReaction.h"
#include "progress/log/ReactionShareBox.h"
#include "render/widgets/WidgetServices.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"

namespace {

ProgressServices* g_installed = nullptr;

} // namespace

ProgressServices& ProgressServices::instance()
{
    static ProgressServices defaults;
    return g_installed != nullptr ? *g_installed : defaults;
}

void ProgressServices::setInstance(ProgressServices* services)
{
    // The pointer is only borrowed, so the owner must set null or another object before destroying
    // the installed one.
    g_installed = services;
}

GameFlow* ProgressServices::getGameFlow()
{
    return widgetServices().getGameFlow();
}

std::int64_t ProgressServices::getLastUpdateTime()
{
    return GameFlowServices::instance().getLastUpdateTime();
}

void ProgressServices::showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                      const std::string& button1, const std::string& button2)
{
    GameFlowServices::instance().showMessageBox(delegate, tag, message, button1, button2);
}

Dialog* ProgressServices::showMessageBoxWithId(const std::string& dialogId, DialogDelegate* delegate, unsigned tag,
                                               const std::string& message, const std::string& button1,
                                               const std::string& button2)
{
    ofLog(OF_ERROR, "Message box \"%s\" (%s) is not available on this host without the application.", message.c_str(),
          dialogId.c_str());
    return nullptr;
}

bool ProgressServices::hasInAppSupport()
{
    // There may be no device yet, so the pointer is checked before the question is passed on.
    Device* device = Device::instance();
    return device != nullptr && device->hasInAppSupport();
}

Dialog* ProgressServices::showArtifactsEpisodeBox(DialogDelegate*, unsigned, const std::vector<std::string>&, bool,
                                                  bool)
{
    ofLog(OF_WARNING, "The artifacts box of an episode is not available on this host yet.");
    return nullptr;
}

std::optional<int> ProgressServices::getMessageBoxResult(Dialog* dialog)
{
    // A ZMessageBox gives its result directly. Any other dialog, and also null, for which the cast
    // yields null, is left to GameFlowServices.
    if (auto* box = dynamic_cast<ZMessageBox*>(dialog))
        return box->getResult();
    return GameFlowServices::instance().getMessageBoxResult(dialog);
}

void ProgressServices::changeLayout(const std::string& name, const std::string& transition)
{
    screenServices().changeLayout(name, transition);
}

void ProgressServices::playSound(const std::string& name)
{
    screenServices().playSound(name);
}

ScalingImage* ProgressServices::getImage(const std::string& name)
{
    // An empty name means no image and is answered here, without asking the screen services.
    return name.empty() ? nullptr : screenServices().getImage(name);
}

void ProgressServices::releaseImage(const std::string& name)
{
    // Mirrors getImage: an empty name obtained nothing, so there is nothing to give back.
    if (!name.empty())
        screenServices().releaseImage(name);
}

std::unique_ptr<ReactionShareBox> ProgressServices::createReactionShareBox()
{
    return std::make_unique<MessageBoxShareReaction>();
}
