#pragma once

#include <cstdint>
#include <string>

// A wall-clock time stamp in seconds since 1970 carried by logged records.
class TimeHolder {
public:
    TimeHolder() = default;
    TimeHolder(const TimeHolder&) = default;
    TimeHolder& operator=(const TimeHolder&) = default;
    virtual ~TimeHolder() = default;

    virtual void setTime(std::int64_t seconds) { m_time = seconds; }
    virtual std::int64_t getTime() const { return m_time; }
    // The display text of the stamped entry.
    virtual std::string toString() const { return {}; }

private:
    std::int64_t m_time = 0;
};
