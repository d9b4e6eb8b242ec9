/*
 * Turns the text of a returned glow event into power for the light: the number after the prefix is
 * multiplied by the power step, added to the current power and cut at the maximum. A text that
 * cannot be read counts as 0 charges, and the ad presence request still goes out afterwards.
 */
#include "goods/AdGlowListener.h"

#include "core/app/Application.h"
#include "core/events/AdPresenceQuery.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "goods/GoodsServices.h"

#include <optional>

namespace {

constexpr std::string_view kPrefix = "glow:";

} // namespace

AdGlowListener& AdGlowListener::instance()
{
    static AdGlowListener listener;
    return listener;
}

AdGlowListener::AdGlowListener()
{
    listen("event_ad_glow_return");
}

unsigned AdGlowListener::readGlowCredit(const std::string& text)
{
    // The size test also refuses the bare prefix, which has no number behind it.
    if (text.size() <= kPrefix.size() || text.compare(0, kPrefix.size(), kPrefix) != 0) {
        ofLog(OF_ERROR, "event_ad_glow_return: \"%s\" is not \"glow:\" and a number; nothing credited", text.c_str());
        return 0;
    }
    // "glow:1x" is no count: the whole rest must be one.
    const std::optional<unsigned long long> value =
        readNumber<unsigned long long>(std::string_view(text).substr(kPrefix.size()));
    if (!value) {
        ofLog(OF_ERROR, "event_ad_glow_return: \"%s\" credits no whole number of charges; nothing credited",
              text.c_str());
        return 0;
    }
    // More charges than any light holds are cut, so that power arithmetic cannot wrap.
    return *value > 0xFFFFFFFFULL ? 0xFFFFFFFFu : static_cast<unsigned>(*value);
}

bool AdGlowListener::processEvent(Event* event)
{
    if (event->name != "event_ad_glow_return" || Application::instance() == nullptr)
        return false;
    if (const std::string* text = event->paramAs<std::string>()) {
        GoodsServices& services = GoodsServices::instance();
        // Added up in 64 bits and cut only afterwards. With a power of 50 and a step of 10,
        // "glow:3" gives 80; a maximum of 70 makes that 70, while a maximum of 0 means no limit.
        const std::uint64_t power = static_cast<std::uint64_t>(services.pentagramPower()) +
                                    static_cast<std::uint64_t>(services.pentagramStep()) * readGlowCredit(*text);
        const std::uint32_t maximum = services.pentagramMaxPower();
        services.setPentagramPower(static_cast<std::uint32_t>(maximum != 0 && power > maximum ? maximum : power));
    }
    AdPresenceQuery query{"glow", false};
    dispatchNamedEvent("EVENT_AD_PRESENCE_REQUEST", nullptr, &query);
    return true;
}
