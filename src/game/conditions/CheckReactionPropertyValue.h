#pragma once

#include "game/LogicCondition.h"

#include <cstdint>
#include <string>

namespace Conditions {

// "check_rection_property": compares the sum of a reaction property over every game with
// a number, or with the sum of another property ("$name"). Needs no current game.
class CheckReactionPropertyValue : public LogicCondition {
public:
    void load(const TiXmlElement* element) override;
    // "<", ">", "==", ">=" or "<="; any other operator fails.
    bool check() override;

    const std::string& getProperty() const { return m_property; }
    const std::string& getOperator() const { return m_operator; }
    const std::string& getValue() const { return m_value; }

private:
    std::string m_property;
    std::string m_operator;
    std::string m_value;
    int m_number = 0;
};

} // namespace Conditions
