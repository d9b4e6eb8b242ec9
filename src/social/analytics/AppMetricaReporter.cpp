/*
 * Turns game events into analytics reports. setup() must run first: it activates the service and
 * only then subscribes to the events, which processEvent() maps to report names. Reports carry a
 * failure text for the log, whose ending is not always the event's own name.
 */
#include "social/analytics/AppMetricaReporter.h"

#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "game/GameServices.h"
#include "social/analytics/KochavaTracker.h"

#include <set>

namespace {

constexpr char kFailed[] = "yandex metrica failed to send event ";

} // namespace

void AppMetricaReporter::setup(bool firstRun, KochavaTracker* kochava)
{
    Device* device = Device::instance();
    const std::string key = device != nullptr ? device->getBundleValue("YandexMetrica.ApiKey") : "";
    if (key.empty())
        return;
    // Activation comes before the profile id and the first report. A first run passes false for
    // update, later runs true.
    m_service.activate(key, !firstRun);
    m_active = true;
    if (kochava != nullptr && kochava->isStarted())
        m_service.setUserProfileId(kochava->getDeviceId());
    if (firstRun)
        report("first_launch", {}, std::string(kFailed) + "first_launch");
    for (const char* name : {"use_hint_1", "use_hint_2", "use_hint_3", "event_element_reaction", "e_show_planet_cinema",
                             "ym_event_ads_stat"})
        listen(name);
}

void AppMetricaReporter::report(const std::string& name, const AppMetricaService::Params& params,
                                const std::string& failure)
{
    m_service.reportEvent(name, params, failure);
}

void AppMetricaReporter::reportNewElements()
{
    Game* game = GameServices::instance().getCurrentGame();
    if (game == nullptr)
        return;
    const std::set<std::string> opened = game->getNewElementsOfLastReaction();
    // The total is taken once, after the reaction, so all elements opened by it are reported with
    // the same count.
    const std::uint32_t count = GameServices::instance().countOpenedElements("", true).first;
    const std::string failure = std::string(kFailed) + "element_opened";
    for (const std::string& name : opened)
        report("new_element_opened", {{"count", std::to_string(count)}, {"name", name}}, failure);
    // Counts of 15 and 20 pass, while 10 and 16 do not; the count becomes part of the event name,
    // as in "element_opened_15".
    if (count > 14 && count % 5 == 0)
        report("element_opened_" + std::to_string(count), {}, failure);
}

bool AppMetricaReporter::processEvent(Event* event)
{
    if (!m_active || event == nullptr)
        return false;
    const std::string& name = event->name;
    // The three hints share one report, which does not tell them apart.
    if (name == "use_hint_1" || name == "use_hint_2" || name == "use_hint_3") {
        report("hint_button_pressed", {}, std::string(kFailed) + "hint_used");
    } else if (name == "event_element_reaction") {
        reportNewElements();
    } else if (name == "e_show_planet_cinema") {
        const Json* json = event->paramAs<Json>();
        // A parameter that is absent gives an empty command, which is logged but not reported.
        const std::string command = json != nullptr ? json->get("cmd").toString() : "";
        ofLog(OF_NOTICE, "Show planet cmd = %s", command.c_str());
        if (command == "start")
            report("user_want_planet", {}, std::string(kFailed) + "user_want_planet");
    } else if (name == "ym_event_ads_stat") {
        // The sender of this event is the event's name as text.
        const char* sent = static_cast<const char*>(event->sender);
        // The sender must point to null-terminated text, as it is used directly as the event name.
        // The param is tested separately, so one event can produce two reports.
        if (sent != nullptr)
            report(sent, {}, std::string(kFailed) + "ads_watched");
        if (event->param != nullptr)
            report("video_watched", {}, std::string(kFailed) + "video_watched");
    }
    return false;
}
