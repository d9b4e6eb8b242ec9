#pragma once

#include "game/IConditionList.h"
#include "game/LogicCondition.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// The conditions of one episode by id, served in ascending byte order of the ids (so
// "_10" comes before "_2"). Main thread only once the episode is read.
class ConditionList : public IConditionList {
public:
    using Map = std::map<std::string, std::unique_ptr<LogicCondition>>;

    ConditionList() = default;
    ~ConditionList() override = default;
    ConditionList(const ConditionList&) = delete;
    ConditionList& operator=(const ConditionList&) = delete;

    // Reads the "Condition" children; an element without "class", or whose class makes no
    // condition, still takes its place in the numbering of generated ids; a repeated id
    // keeps the first condition.
    void load(const TiXmlElement* actions) override;
    void clear() override;
    ILogicCondition* findReady() override;
    // With onlyInitial, resets the "initial" conditions only.
    void reset(bool onlyInitial) override;
    void markAllDone() override;
    void saveState(TiXmlElement* parent) const override;
    void loadState(const TiXmlElement* element) override;
    std::vector<ILogicCondition*> getConditions() override;

    // The condition with that id, or null.
    LogicCondition* find(const std::string& id) const;
    const Map& getMap() const { return m_conditions; }
    std::size_t size() const { return m_conditions.size(); }
    // Adds a condition made in code; false (and the condition dropped) when its id is taken.
    bool add(std::unique_ptr<LogicCondition> condition);

    // Makes the episodes of this process read their conditions into a ConditionList.
    static void install();

private:
    Map m_conditions;
};
