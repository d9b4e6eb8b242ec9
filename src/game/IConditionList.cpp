/*
 * Makes condition lists through a replaceable creator function and falls back to a list that holds
 * nothing. The creator is consulted on each call, so installing another affects only lists made
 * afterwards.
 */
#include "game/IConditionList.h"

#include "core/text/OfUtils.h"

#include <tinyxml.h>

#include <utility>

namespace {

// Stands in until the condition kinds are registered: it keeps no conditions, so an
// episode's script does not run, and it says so once.
class UnscriptedConditionList : public IConditionList {
public:
    void load(const TiXmlElement* actions) override
    {
        // The flag is shared by all lists, so one warning covers the whole run. An "Actions"
        // element without conditions doesn't use it up.
        static bool s_told = false;
        if (!s_told && actions && actions->FirstChildElement("Condition")) {
            s_told = true;
            ofLog(OF_WARNING, "No condition kinds are installed; episode scripts are not run.");
        }
    }
    void clear() override { }
    ILogicCondition* findReady() override { return nullptr; }
    void reset(bool) override { }
    void markAllDone() override { }
    void saveState(TiXmlElement*) const override { }
    void loadState(const TiXmlElement*) override { }
    std::vector<ILogicCondition*> getConditions() override { return {}; }
};

// Being local to the function, the creator is built on first use, so it can be set even while
// other files' statics are still being initialised.
ConditionListCreator& creator()
{
    static ConditionListCreator s_creator;
    return s_creator;
}

} // namespace

void setConditionListCreator(ConditionListCreator newCreator)
{
    creator() = std::move(newCreator);
}

std::unique_ptr<IConditionList> createConditionList()
{
    // Calling an empty std::function throws, hence the test first. A creator that returns null
    // also ends at the fallback, so callers always get a list.
    if (creator()) {
        if (std::unique_ptr<IConditionList> list = creator()())
            return list;
    }
    return std::make_unique<UnscriptedConditionList>();
}
