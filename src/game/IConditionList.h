#pragma once

#include "game/ILogicCondition.h"

#include <functional>
#include <memory>
#include <vector>

class TiXmlElement;

// What the game model asks of the conditions that script an episode (the "Actions"
// element of its episode file). The list and its condition kinds live with the game
// flow; each episode makes its list through createConditionList.
class IConditionList {
public:
    virtual ~IConditionList() = default;

    // Reads the conditions of an "Actions" element; the episode reader clears first.
    virtual void load(const TiXmlElement* actions) = 0;
    virtual void clear() = 0;
    // The first condition in id order that is not done and whose check passes, or null.
    virtual ILogicCondition* findReady() = 0;
    // Clears the completed flags: of the "initial" conditions only, or of all.
    virtual void reset(bool onlyInitial) = 0;
    virtual void markAllDone() = 0;
    // One "Condition" element per condition appended to `parent`, and the reverse.
    virtual void saveState(TiXmlElement* parent) const = 0;
    virtual void loadState(const TiXmlElement* element) = 0;
    // Every condition, in id order.
    virtual std::vector<ILogicCondition*> getConditions() = 0;

    // The names the game state uses for the same operations.
    void resetState(bool onlyInitial) { reset(onlyInitial); }
    void completeAll() { markAllDone(); }
};

using ConditionListCreator = std::function<std::unique_ptr<IConditionList>()>;

// Installs the maker of condition lists (the game flow does at start-up; tests install
// fakes). An empty creator restores the default.
void setConditionListCreator(ConditionListCreator creator);
// A list from the installed creator; by default one that reads no conditions and says
// so once in the log when an episode has any.
std::unique_ptr<IConditionList> createConditionList();
