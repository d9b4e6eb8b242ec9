/*
 * Answers questions about configuration, time and progress for the universe widgets. A question
 * goes first to the installed Sources, then to the running application or its game flow, and falls
 * back to null, 0 or the core clock when there is neither. randomDuration and progressReached go
 * through config(), so a replaced configuration reaches them too.
 */
#include "universe/UniverseSettings.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "game/GameFlow.h"
#include "render/widgets/WidgetServices.h"

#include <string>
#include <utility>

namespace universe {

namespace {

// Kept inside a function so that it is built at first use, whatever the order in which other
// statics start.
Sources& sources()
{
    static Sources installed;
    return installed;
}

} // namespace

void setSources(Sources replacement)
{
    sources() = std::move(replacement);
}

Config* config()
{
    if (sources().config != nullptr)
        return sources().config;
    Application* application = Application::instance();
    return application != nullptr ? application->getConfig() : nullptr;
}

std::int64_t lastUpdateTime()
{
    if (sources().now)
        return sources().now();
    Application* application = Application::instance();
    return application != nullptr ? application->getLastUpdateTime() : Clock::nowSeconds();
}

std::size_t openedElementCount()
{
    if (sources().openedElements)
        return sources().openedElements();
    const GameFlow* flow = widgetServices().getGameFlow();
    return flow != nullptr ? flow->getOpenedElementNames().size() : 0;
}

ZTime randomDuration(const std::string& key)
{
    const Config* settings = config();
    if (settings == nullptr)
        return ZTime();
    const auto [low, high] = settings->getLongPair(key);
    // Returning before ofRandom means that a pair of zeros uses up no random draw.
    if (low == 0 && high == 0)
        return ZTime();
    return ZTime::fromSeconds(ofRandom(static_cast<float>(low), static_cast<float>(high)));
}

bool progressReached()
{
    // Asked every frame while the universe waits to show: the key is made once.
    static const std::string showWith = cfg::kSocialNetUniverseShowWith;
    const Config* settings = config();
    return settings != nullptr && openedElementCount() >= settings->getULong(showWith);
}

} // namespace universe
