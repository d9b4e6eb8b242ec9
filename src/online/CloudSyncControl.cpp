/*
 * Passes presses of a screen's cloud buttons to the application's cloud manager and decides when
 * the badge is visible. On show the control makes itself the delegate of its buttons, then works
 * out the badge from the blink setting and the number of opened elements. A press hides the badge
 * and zeroes that setting, which is the first thing later updates look at.
 */
#include "online/CloudSyncControl.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "online/CloudManager.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"

#include <algorithm>
#include <cstdint>

// The result is compared with a strict "greater than": 4 means that the fifth opened element shows
// the badge, and -1 lets even 0 opened elements pass.
int CloudSyncControl::badgeThreshold(const std::string& gameId)
{
    if (gameId == "VimbleYorn")
        return 4;
    if (gameId == "VimbleSkarn")
        return 2;
    if (gameId == "VimbleThrund")
        return 5;
    return -1;
}

void CloudSyncControl::onShow()
{
    Widget::onShow();
    // A screen may hold just one of the two buttons: the cast of a null child is null, and that
    // name is skipped.
    for (const char* name : {"cloud_steam", "cloud"})
        if (auto* button = dynamic_cast<ZButton*>(findChild(name, true)))
            button->setDelegate(this);
    updateBadge();
}

void CloudSyncControl::updateBadge()
{
    Widget* badge = findChild("badge", true);
    if (badge == nullptr)
        return;
    const Config* config = Application::currentConfig();
    bool shown = config != nullptr && config->getBool(cfg::kSocialNetCloudBlink);
    if (shown) {
        Device* device = Device::instance();
        std::int64_t threshold = badgeThreshold(device != nullptr ? device->getGameID() : std::string());
        const GameFlow* flow = widgetServices().getGameFlow();
        const std::int64_t opened = flow != nullptr ? flow->getProgressStats().mainElements : 0;
        // The thresholds stand for a fresh start; a first garden that starts with more
        // elements has nothing to keep in the cloud until it passes its own start.
        if (const LogicEpisode* first =
                flow != nullptr && threshold >= 0
                    ? flow->getGamePackages().findEpisode(flow->getGamePackages().getMainGameName())
                    : nullptr)
            threshold = std::max<std::int64_t>(threshold, static_cast<std::int64_t>(first->getStartElements().size()));
        // With a threshold of 4 and a first episode of 6 start elements the limit becomes 6, so
        // the badge waits for the seventh. A threshold of -1 skips that lookup and stays -1.
        shown = opened > threshold;
    }
    badge->setVisible(shown);
}

void CloudSyncControl::onButtonClicked(ZButton* button)
{
    if (button == nullptr)
        return;
    const int mode = button->getName() == "cloud_steam" ? 1 : 0;
    Application* application = Application::instance();
    if (CloudManager* cloud = application != nullptr ? application->getCloudManager() : nullptr)
        cloud->onCloudButton(mode);
    setShown(findChild("badge", true), false);
    if (Config* config = Application::currentConfig())
        config->setUInt(cfg::kSocialNetCloudBlink, 0);
}
