#pragma once

#include "online/IStatisticsEventListener.h"

// The game's and the platform's events as statistics: 61 events, each to one "STAT_" name
// and a value. The one listener of the process, made on first use.
class StatisticsEventListener : public IStatisticsEventListener {
public:
    static StatisticsEventListener& instance();

    StatisticsEventListener(const StatisticsEventListener&) = delete;
    StatisticsEventListener& operator=(const StatisticsEventListener&) = delete;

    void init(StatisticsManager* sink) override;

    // The rows, by event name.
    static std::map<std::string, Row> rows();

private:
    StatisticsEventListener() = default;
    ~StatisticsEventListener() override = default;
};
