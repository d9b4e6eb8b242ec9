#include "game/Pentagram.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/time/SchedulerTime.h"
#include "game/GameServices.h"
#include "game/LightEconomy.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>

namespace {

constexpr char kLightTimer[] = "light_timer";

constexpr std::int64_t kDefaultTimeAfterUpdatable = 3600;
// From this many steps of power on, the slow period applies.
constexpr std::uint64_t kFastSteps = 4;

std::uint64_t readULong(const char* key)
{
    const Config* store = Application::currentConfig();
    return store != nullptr ? store->getULong(key) : 0;
}

// Whether the store holds a power of its own, not the built-in one of a new player.
bool holdsStoredPower(const Config& store)
{
    const std::map<std::string, std::string> stored = store.storedValues();
    return stored.find(cfg::kInitgameParamsLightPower) != stored.end();
}

std::uint64_t nowSeconds()
{
    const std::int64_t now = GameServices::instance().getLastUpdateTime();
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

} // namespace

void Pentagram::start(SchedulerTime* scheduler)
{
    if (scheduler != nullptr)
        scheduler->add(this, -1, kTimerIntervalSeconds);
}

std::uint64_t Pentagram::getPower() const
{
    if (!isLightEconomyOn())
        return getMaxPower();
    return readULong(cfg::kInitgameParamsLightPower);
}

std::uint64_t Pentagram::getMaxPower() const
{
    return readULong(cfg::kLightpowerMaxPower);
}

std::uint32_t Pentagram::getType() const
{
    if (!isLightEconomyOn())
        return kUnlimitedType;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(readULong(cfg::kInitgameParamsLightType), std::numeric_limits<std::uint32_t>::max()));
}

std::uint64_t Pentagram::getStep() const
{
    return readULong(getType() == 1 ? cfg::kLightpowerIncByRegularNew : cfg::kLightpowerIncByAdvancedNew);
}

std::uint64_t Pentagram::getLastReloadTime() const
{
    return readULong(kLightTimer);
}

void Pentagram::setPower(std::uint64_t value)
{
    Config* store = Application::currentConfig();
    if (!isLightEconomyOn() || store == nullptr)
        return;
    const std::uint64_t old = getPower();
    if (value == old)
        return;
    const std::uint64_t max = getMaxPower();
    const std::uint64_t timer = getLastReloadTime();
    const std::uint64_t stored = std::min(value, max);
    store->setULong(cfg::kInitgameParamsLightPower, stored);
    if (stored == 0 && store->getBool(cfg::kGlowTutorialEnable))
        countGlowTutorialEnd();
    if (value >= max)
        store->setULong(kLightTimer, 0);
    else if (old >= max || timer == 0)
        store->setULong(kLightTimer, nowSeconds());
    std::uint64_t power = stored;
    dispatchNamedEvent(kPentagramPowerChanged, nullptr, &power);
}

// Whole seconds in 64-bit integers throughout: the reference time kept in a float would
// move by up to a minute at today's epoch values.
void Pentagram::reload()
{
    Config* store = Application::currentConfig();
    if (!isLightEconomyOn() || store == nullptr)
        return;
    const std::uint64_t now = nowSeconds();
    const std::uint64_t timer = getLastReloadTime();
    const std::uint64_t power = getPower();
    const std::uint64_t step = getStep();
    if (now < timer)
        return;
    if (timer == 0 && power < getMaxPower() && holdsStoredPower(*store)) {
        // A kept power without its reload time (a store written without "light_timer", such
        // as an older save): the refill counts from now, not from 1970, which would fill it.
        store->setULong(kLightTimer, now);
        return;
    }

    std::uint64_t period = getReloadTime();
    std::uint64_t elapsed = now - timer;
    const std::uint64_t points = period == 0 ? getMaxPower() : elapsed / period;
    if (points == 0)
        return;
    std::uint64_t newPower = power + points;
    if (period != 0) {
        std::uint64_t whole = elapsed / period;
        const std::uint64_t threshold = kFastSteps * step;
        if (timer != 0 && power < threshold && newPower >= threshold) {
            // The points below the threshold come at the fast period, the rest at the slow one.
            elapsed -= (threshold - power) * period;
            setPower(threshold);
            period = getReloadTime();
            if (period != 0) {
                whole = elapsed / period;
                newPower = threshold + whole;
            } else {
                newPower = threshold + getMaxPower();
            }
        }
        elapsed -= whole * period;
    }
    // The seconds left over count toward the next point.
    store->setULong(kLightTimer, now - elapsed);
    setPower(newPower);
}

const Pentagram::GlowConfig& Pentagram::readGlowConfig()
{
    const Config* store = Application::currentConfig();
    const std::string text = store != nullptr ? store->getString(cfg::kDivineGlowConfig) : std::string();
    if (m_glowRead && text == m_glowText)
        return m_glow;
    // Parsed again only when the setting changed, so a bad one is reported once.
    m_glowRead = true;
    m_glowText = text;
    m_glow = GlowConfig();
    Json json(text);
    if (json.hasError() || !json.root().isObject()) {
        ofLog(OF_ERROR, "Setting %s is not a JSON object (\"%s\"); the built-in reload values apply.",
              cfg::kDivineGlowConfig, text.c_str());
        return m_glow;
    }
    // Later members of one name win.
    JsonRef member = json.firstChild();
    while (!member.isNull()) {
        if (member.type() == JsonType::Integer || member.type() == JsonType::Float) {
            const std::string_view name = member.name();
            const std::int64_t value = member.asInt();
            if (name == "reload_time")
                m_glow.reloadTime = value;
            else if (name == "reload_speed_start")
                m_glow.speedStart = value;
            else if (name == "reload_speed_end")
                m_glow.speedEnd = value;
            else if (name == "reload_time_after_updatable")
                m_glow.timeAfterUpdatable = value;
        }
        if (!member.next())
            break;
    }
    return m_glow;
}

std::uint64_t Pentagram::getReloadTime()
{
    const GlowConfig& glow = readGlowConfig();
    const std::uint64_t step = getStep();
    std::int64_t raw = 0;
    if (getPower() < kFastSteps * step) {
        const auto [openedCount, totalCount] = GameServices::instance().countOpenedElements("", false);
        const std::int64_t opened = openedCount;
        const std::int64_t total = totalCount;
        const std::int64_t divisor = (total - opened) * glow.speedStart + opened * glow.speedEnd;
        if (divisor > 0)
            raw = 10 * (total * glow.reloadTime / divisor);
    } else {
        raw = glow.timeAfterUpdatable != 0 ? glow.timeAfterUpdatable : kDefaultTimeAfterUpdatable;
    }
    const std::uint64_t period = step == 0 || raw <= 0 ? 0 : static_cast<std::uint64_t>(raw) / step;
    m_reloadPeriod =
        static_cast<std::int64_t>(std::min<std::uint64_t>(period, std::numeric_limits<std::int64_t>::max()));
    m_reloadPeriodPower = static_cast<std::int64_t>(getPower());
    return period;
}

void Pentagram::creditDuePoints()
{
    if (!isLightEconomyOn() || Application::currentConfig() == nullptr)
        return;
    const std::uint64_t power = getPower();
    if (power >= getMaxPower())
        return;
    const std::uint64_t timer = getLastReloadTime();
    if (timer != 0) {
        if (m_reloadPeriod < 0 || m_reloadPeriodPower != static_cast<std::int64_t>(power))
            getReloadTime();
        // The cached period may be short of the real one (more elements opened since): the
        // reload step then credits nothing and caches the real one.
        const std::uint64_t now = nowSeconds();
        if (now < timer || now - timer < static_cast<std::uint64_t>(m_reloadPeriod))
            return;
    }
    reload();
}

std::int64_t Pentagram::getSecondsToNextReload()
{
    creditDuePoints();
    const auto power = static_cast<std::int64_t>(getPower());
    // The period belongs to the power it was computed for: a power moved across four steps
    // (a purchase, a reaction) between timer steps would count with the other speed.
    if (m_reloadPeriod < 0 || m_reloadPeriodPower != power)
        getReloadTime();
    const std::int64_t period = m_reloadPeriod;
    const auto step = static_cast<std::int64_t>(getStep());
    const std::int64_t now = static_cast<std::int64_t>(nowSeconds());
    // No reload time below the maximum: the next timer step starts the refill from now.
    const std::int64_t stored = static_cast<std::int64_t>(getLastReloadTime());
    const std::int64_t timer = stored != 0 || getPower() >= getMaxPower() ? stored : now;
    const std::int64_t remainder = step != 0 ? power % step : power;
    std::int64_t seconds = timer + (step - remainder) * period - now;
    // A step due now or overdue is credited by the next timer step; the countdown goes on to
    // the step after it, however long ago the reload time was (a suspended run).
    const std::int64_t stepSeconds = step * period;
    if (seconds <= 0 && stepSeconds > 0)
        seconds = stepSeconds - (-seconds) % stepSeconds;
    return seconds;
}

int Pentagram::getPowerPercent() const
{
    const std::uint64_t max = getMaxPower();
    if (max == 0)
        return 0;
    const std::uint64_t power = getPower();
    // Exact floor of power * 100 / max without overflowing the product.
    const std::uint64_t percent = power / max * 100 + power % max * 100 / max;
    return static_cast<int>(std::min<std::uint64_t>(percent, std::numeric_limits<int>::max()));
}

void Pentagram::onTimer(const ZTime&)
{
    if (isLightEconomyOn())
        reload();
}
