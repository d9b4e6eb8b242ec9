#pragma once

#include "game/LogicCondition.h"
#include "game/ReactionSource.h"

#include <string>
#include <vector>

namespace Conditions {

// "check_reaction": the current game has made the reaction of the listed sources, whatever
// it gave.
class CheckReaction : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    bool check() override;

    const std::vector<std::string>& getElements() const { return m_elements; }

private:
    std::vector<std::string> m_elements;
    ReactionSource m_sources; // the names above, repeated names kept
};

} // namespace Conditions
