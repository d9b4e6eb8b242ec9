/*
 * Keeps a counter per hint good that decides whether a rewarded video may be offered for it.
 * Asking for availability or marking a use first merges the configuration text into the shared map
 * of states, then recharges or lowers the entry. When a video's hint comes back as an event, it is
 * either credited to the good and passed to the hint user, or sent on as another event if no hint
 * user is set. Purchases arrive as events too, and their time holds back video offers for a
 * configured interval.
 */
#include "goods/hints/AdHintListener.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "goods/hints/HintDialogDelegate.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

constexpr char kConfigKey[] = "ad_hints_config";
constexpr char kLastInappTime[] = "last_inapp_time";
constexpr char kInactiveInterval[] = "ad_hint_inapp_inactive_interval";

// The member's whole number; false (logged) for text, objects, arrays and null.
bool readNumber(const JsonRef& member, const std::string& hint, bool report, long long& value)
{
    // Booleans become 1 or 0, so "enabled" can be written as true or as 1. For any other type
    // value is left as it was and the caller must skip the member.
    switch (member.type()) {
    case JsonType::Integer:
    case JsonType::Float:
    case JsonType::Bool:
        value = member.type() == JsonType::Bool ? (member.isTrue() ? 1 : 0) : member.asInt();
        return true;
    default:
        if (report)
            ofLog(OF_ERROR, "configuration \"%s\", hint \"%s\", key \"%s\": \"%s\" is not a number; ignored",
                  kConfigKey, hint.c_str(), std::string(member.name()).c_str(), member.toString().c_str());
        return false;
    }
}

// A count below 0 reads 0 instead of wrapping round.
long long notNegative(long long value, const std::string& hint, const std::string& key, bool report)
{
    if (value >= 0)
        return value;
    if (report)
        ofLog(OF_ERROR, "configuration \"%s\", hint \"%s\", key \"%s\": %lld is below 0; 0 is used", kConfigKey,
              hint.c_str(), key.c_str(), value);
    return 0;
}

// Expects a value that has been through notNegative: 5000000000 is capped to 4294967295, but -1
// would pass the cap and turn into 4294967295 in the cast.
std::uint32_t toCounter(long long value)
{
    return static_cast<std::uint32_t>(std::min<long long>(value, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

void applyAdHintsConfig(const std::string& text, std::int64_t now, std::map<std::string, AdHintState>& states,
                        bool report)
{
    // Returning before the parse keeps an unset configuration from being logged as a fault.
    if (text.empty() || text == "{}")
        return;
    const Json table(text);
    if (!table.root().isObject()) {
        if (report)
            ofLog(OF_ERROR, "configuration \"%s\": \"%s\" is not a JSON object; no video hints", kConfigKey,
                  text.c_str());
        return;
    }
    for (JsonRef hint = table.firstChild(); !hint.isNull(); hint.next()) {
        const std::string name(hint.name());
        if (!hint.isObject()) {
            if (report)
                ofLog(OF_ERROR, "configuration \"%s\", hint \"%s\": \"%s\" is not an object; ignored", kConfigKey,
                      name.c_str(), hint.toString().c_str());
            continue;
        }
        // Creates an all-zero entry for a new name, so a hint listed without members exists but is
        // disabled. Entries for hints that are absent from the text are not removed.
        AdHintState& state = states[name];
        for (JsonRef member = hint.firstChild(); !member.isNull(); member.next()) {
            const std::string key(member.name());
            // Unknown keys are dropped before readNumber, so an extra text member is not reported
            // as a bad number.
            if (key != "enabled" && key != "max_quantity" && key != "quantity" && key != "resp_rate" &&
                key != "last_use_time")
                continue;
            long long value = 0;
            if (!readNumber(member, name, report, value))
                continue;
            if (key == "enabled") {
                state.enabled = value != 0;
            } else if (key == "max_quantity") {
                state.max_quantity = static_cast<int>(notNegative(value, name, key, report));
            } else if (key == "quantity") {
                state.quantity = toCounter(notNegative(value, name, key, report));
            } else if (key == "resp_rate") {
                state.resp_rate = toCounter(notNegative(value, name, key, report));
            } else {
                // A 0 is stored as the current time; otherwise recharging would count all the
                // seconds since 1970.
                state.last_use_time = value == 0 ? now : value;
            }
        }
    }
}

// With 1 unit left, a maximum of 3, a rate of 60, a last use at 1000 and now at 1150, 150 / 60
// brings back 2 units and the quantity becomes 3. A rate of 0 skips the division.
void rechargeAdHint(AdHintState& state, std::int64_t now)
{
    std::uint64_t total = state.quantity;
    // A clock set back (or a last use stamped ahead) brings nothing back.
    if (state.resp_rate != 0 && now > state.last_use_time) {
        // The test above guarantees a positive difference; subtracting as unsigned keeps it right
        // even for a far negative last use, where signed subtraction could overflow.
        const auto elapsed = static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(state.last_use_time);
        total += elapsed / state.resp_rate;
    }
    // The cap applies even when no time has passed: a quantity of 5 with a maximum of 3 drops to
    // 3, and a maximum of 0 leaves nothing to offer.
    const auto maximum = static_cast<std::uint64_t>(std::max(state.max_quantity, 0));
    state.quantity = static_cast<std::uint32_t>(std::min(total, maximum));
}

AdHintListener& AdHintListener::instance()
{
    // Allocated and never deleted, so no destructor runs for it at program exit.
    static AdHintListener* listener = new AdHintListener();
    return *listener;
}

AdHintListener::AdHintListener()
{
    listen("event_ad_hint_return");
    listen("event_inapp_buy");
}

void AdHintListener::reset()
{
    // The event subscriptions made in the constructor stay in place.
    m_states.clear();
    m_hintUser = nullptr;
    m_reportedText.clear();
}

// The pointer leads into the map. It survives new entries being added but not reset().
const AdHintState* AdHintListener::state(const std::string& hint) const
{
    const auto found = m_states.find(hint);
    return found != m_states.end() ? &found->second : nullptr;
}

void AdHintListener::loadAdHintsConfig()
{
    const Config* config = goodsConfig();
    if (config == nullptr)
        return;
    const std::string text = config->getString(kConfigKey);
    // The text is merged on every call, but its faults are logged only when it differs from the
    // last one handled, so repeated availability checks do not flood the log.
    const bool report = text != m_reportedText;
    applyAdHintsConfig(text, GoodsServices::instance().now(), m_states, report);
    m_reportedText = text;
}

bool AdHintListener::isAdHintAvailable(const std::string& hint)
{
    loadAdHintsConfig();
    const auto found = m_states.find(hint);
    if (found == m_states.end())
        return false;
    AdHintState& entry = found->second;
    const std::int64_t now = GoodsServices::instance().now();
    rechargeAdHint(entry, now);

    bool inactive = true;
    if (const Config* config = goodsConfig()) {
        // The gap must exceed the interval: after a purchase at 1000 with an interval of 600,
        // offers resume at 1601, not at 1600. Without a configuration this condition counts as
        // met.
        const std::uint64_t lastPurchase = config->getULong(kLastInappTime);
        const std::uint64_t interval = config->getULong(kInactiveInterval);
        const std::uint64_t clock = now > 0 ? static_cast<std::uint64_t>(now) : 0;
        // A purchase stamped ahead of the clock counts as recent rather than wrapping round.
        inactive = clock >= lastPurchase && clock - lastPurchase > interval;
    }
    return entry.enabled && inactive && entry.quantity != 0;
}

void AdHintListener::markAdHintUsed(const std::string& hint)
{
    loadAdHintsConfig();
    const auto found = m_states.find(hint);
    if (found == m_states.end())
        return;
    // The test keeps the unsigned counter from wrapping below 0. The time is stamped either way,
    // so recharging counts from this use.
    if (found->second.quantity > 0)
        --found->second.quantity;
    found->second.last_use_time = GoodsServices::instance().now();
}

bool AdHintListener::processEvent(Event* event)
{
    if (event->name == "event_inapp_buy") {
        if (Config* config = goodsConfig()) {
            const std::int64_t now = GoodsServices::instance().now();
            // This is the time isAdHintAvailable compares with the clock. The event is not
            // claimed, so false is returned.
            config->setULong(kLastInappTime, now > 0 ? static_cast<unsigned long>(now) : 0);
        }
        return false;
    }
    if (event->name != "event_ad_hint_return" || Application::instance() == nullptr)
        return false;
    const std::string* text = event->paramAs<std::string>();
    if (text == nullptr)
        return false;
    const std::string hint = *text;
    // With no hint user this method only passes the name on; it neither adds the good nor lowers
    // the counter.
    if (m_hintUser == nullptr) {
        std::string name = hint;
        dispatchNamedEvent("event_artifact_use_hint", this, &name);
        return true;
    }
    CommodityManager* manager = CommodityManager::instance();
    Commodity* good = manager != nullptr ? manager->getCommodity(hint) : nullptr;
    if (good == nullptr) {
        ofLog(OF_ERROR, "event_ad_hint_return: no good \"%s\"; the video's hint is not given", hint.c_str());
        return false;
    }
    // The good is added before hintSelected is called, so the hint user already finds the unit
    // there.
    good->add(1, false);
    markAdHintUsed(hint);
    // Only five-character names reach the hint user, by their last character: "hint3" selects 3
    // and "hintx" selects 0. Goods with longer or shorter names are still added and marked.
    if (hint.size() == 5) {
        const char digit = hint[4];
        m_hintUser->hintSelected(std::isdigit(static_cast<unsigned char>(digit)) != 0 ? digit - '0' : 0);
    }
    return true;
}
