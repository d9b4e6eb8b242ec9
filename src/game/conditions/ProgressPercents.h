#pragma once

#include "game/LogicCondition.h"

#include <cstdint>
#include <string>

namespace Conditions {

// "progress_percents": the progress of the named game, or over the main chain when no game
// is named, has reached "percents". Needs no current game.
class ProgressPercents : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;
    // The percent with "%02d".
    std::string getProgressText() override;

    // found x 100 / total, rounded down; 0 for a total of 0 or an unknown game.
    std::int32_t getPercent() const;
    std::int32_t getPercents() const { return m_percents; }
    const std::string& getGameName() const { return m_game; }

private:
    std::int32_t m_percents = 0;
    std::string m_game;
};

} // namespace Conditions
