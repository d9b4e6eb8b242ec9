#pragma once

#include "online/IStatisticsEventListener.h"

// The free build's one statistics row: the count of opened elements at a few early
// discoveries. Hears nothing in other builds. The one listener of the process.
class StatisticsFreeEventListener : public IStatisticsEventListener {
public:
    // The game type of the free build.
    static constexpr int kFreeGameType = 1;

    static StatisticsFreeEventListener& instance();

    StatisticsFreeEventListener(const StatisticsFreeEventListener&) = delete;
    StatisticsFreeEventListener& operator=(const StatisticsFreeEventListener&) = delete;

    void init(StatisticsManager* sink) override;

private:
    StatisticsFreeEventListener() = default;
    ~StatisticsFreeEventListener() override = default;
};
