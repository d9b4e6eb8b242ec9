/*
 * Turns a number of seconds into localized countdown text. formatTimeSpan splits the span into
 * days, hours, minutes and seconds, picks one of the format's four keys by magnitude, looks its
 * pattern up through the installed source, fills in the values and wraps the first colon in colour
 * markup. The source is shared by the process and guarded by a mutex.
 */
#include "core/time/TimeFormat.h"

#include "core/text/NumberUtils.h"
#include "core/text/StringUtils.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex& sourceMutex()
{
    static std::mutex m;
    return m;
}

TimeSpanTextSource& textSource()
{
    static TimeSpanTextSource source;
    return source;
}

std::string textOf(const std::string& key)
{
    // The source is copied under the lock and called outside it, so a slow lookup blocks nobody
    // and the source may itself call setTimeSpanTextSource.
    TimeSpanTextSource source;
    {
        std::lock_guard<std::mutex> lock(sourceMutex());
        source = textSource();
    }
    return source ? source(key) : key;
}

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;
// Enough to read the colon on any background, and still a visible beat against the full one.
constexpr std::uint32_t kDimmedColonAlpha = 0x80000000u;

} // namespace

TimeFormat::TimeFormat(std::string daysKey, std::string hoursKey, std::string minutesKey, std::string secondsKey)
    : m_daysKey(std::move(daysKey)),
      m_hoursKey(std::move(hoursKey)),
      m_minutesKey(std::move(minutesKey)),
      m_secondsKey(std::move(secondsKey))
{
}

const TimeFormat timeFormat("FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES", "FORMAT_TIME_MINUTES_SECONDS",
                            "FORMAT_TIME_SECONDS");
const TimeFormat timeFormatAlt("FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES", "FORMAT_TIME_MINUTES_SECONDS",
                               "FORMAT_TIME_SECONDS");
const TimeFormat timeFormatLeft("FORMAT_TIME_DAYS_HOURS_LEFT", "FORMAT_TIME_HOURS_MINUTES_LEFT",
                                "FORMAT_TIME_MINUTES_SECONDS_LEFT", "FORMAT_TIME_SECONDS_LEFT");

void setTimeSpanTextSource(TimeSpanTextSource source)
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    textSource() = std::move(source);
}

std::string formatTimeSpan(const TimeFormat& format, std::int64_t seconds, std::uint32_t colour, TimeDigits digits,
                           ColonBlink blink)
{
    // 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds: 7384 remain after the day
    // and 184 after the hours.
    const std::int64_t s = seconds > 0 ? seconds : 0;
    const std::int64_t days = s / kDay;
    const std::int64_t r = s % kDay;
    const std::int64_t hours = r / kHour;
    const std::int64_t q = r % kHour;
    const std::int64_t minutes = q / kMinute;
    const std::int64_t secs = q % kMinute;

    // Minutes are the case left over: 59 takes the seconds key, 60 the minutes key, 3600 the hours
    // key and 86400 the days key.
    const std::string* key = &format.minutesKey();
    if (s >= kDay)
        key = &format.daysKey();
    else if (r >= kHour)
        key = &format.hoursKey();
    else if (q < kMinute)
        key = &format.secondsKey();

    const std::string pattern = textOf(*key);
    // Placeholder n of the pattern holds value n; on a clock one after a ":" has two digits.
    const auto value = [&](int n, std::int64_t v) {
        std::string text = uintToString(static_cast<unsigned long>(v));
        // With the pattern "{3}:{4}", 3 minutes 5 seconds give "3:05" on a clock: only {4} follows
        // a colon, so the minutes stay unpadded.
        if (digits == TimeDigits::Clock && text.size() < 2 &&
            pattern.find(":{" + std::to_string(n) + "}") != std::string::npos)
            text.insert(0, 1, '0');
        return text;
    };
    std::string result =
        formatIndexed(pattern.c_str(), value(1, days), value(2, hours), value(3, minutes), value(4, secs));

    // Searched after the values are filled in, so the markup's own braces never pass through
    // formatIndexed. A text without a colon is returned as it is.
    const std::size_t colon = result.find(':');
    if (colon != std::string::npos) {
        const std::uint32_t evenAlpha = blink == ColonBlink::Dimmed ? kDimmedColonAlpha : 0u;
        const std::uint32_t alpha = (secs % 2 != 0) ? 0xFF000000u : evenAlpha;
        char markup[48];
        // The colour's own alpha is discarded: 0xFF12AB34 becomes ff12ab34 on odd seconds, and
        // 0012ab34 or 8012ab34 on even ones.
        std::snprintf(markup, sizeof markup, "{{color=%08x}}:{{/color}}", (colour & 0x00FFFFFFu) | alpha);
        result.replace(colon, 1, markup);
    }
    return result;
}
