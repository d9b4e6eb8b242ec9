#pragma once

// The text keys of a countdown's four formats, chosen by the magnitude of the span. Each
// format holds the placeholders {1} days, {2} hours, {3} minutes, {4} seconds.

#include <cstdint>
#include <functional>
#include <string>

class TimeFormat {
public:
    TimeFormat(std::string daysKey, std::string hoursKey, std::string minutesKey, std::string secondsKey);

    const std::string& daysKey() const { return m_daysKey; }
    const std::string& hoursKey() const { return m_hoursKey; }
    const std::string& minutesKey() const { return m_minutesKey; }
    const std::string& secondsKey() const { return m_secondsKey; }

private:
    std::string m_daysKey;
    std::string m_hoursKey;
    std::string m_minutesKey;
    std::string m_secondsKey;
};

extern const TimeFormat timeFormat;
extern const TimeFormat timeFormatAlt;
extern const TimeFormat timeFormatLeft;

// Where formatTimeSpan looks texts up: the process-wide localization installs itself here.
// With no source set, a key stands for itself.
using TimeSpanTextSource = std::function<std::string(const std::string& key)>;
void setTimeSpanTextSource(TimeSpanTextSource source);

// How the values are written: as they are ("1:5"), or as a clock, where a value that follows
// a ":" in the format has two digits ("1:05").
enum class TimeDigits { AsTheyAre, Clock };

// How the first ":" blinks: gone on even seconds, or dimmed, so a clock reads as one every second.
enum class ColonBlink { Hidden, Dimmed };

// Fills the localized format for the span's magnitude; the first ":" blinks through colour
// markup in the given colour (alpha FF on odd seconds; on even ones 00, or a dimmed alpha).
// A negative span formats as 0.
std::string formatTimeSpan(const TimeFormat& format, std::int64_t seconds, std::uint32_t colour,
                           TimeDigits digits = TimeDigits::AsTheyAre, ColonBlink blink = ColonBlink::Hidden);
