/*
 * Replaces the game's condition list with one whose checks are switched by the test.
 * FakeConditionListScope installs a creator, each list made by it reads its conditions from XML,
 * and the test reaches them through `made` and find() to set `passes`. Whether a condition is done
 * lives only in the completed flags of its commands; findReady, reset, markAllDone and the saved
 * state all work on those flags.
 */
#pragma once

#include "core/app/CommandBinding.h"
#include "core/text/XmlReaders.h"
#include "game/IConditionList.h"

#include <tinyxml.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// A condition whose check answers what the test sets.
class FakeCondition : public ILogicCondition {
public:
    const std::string& getId() const override { return id; }
    std::vector<CommandBinding>& getCommands() override { return commands; }
    // A condition without commands counts as done, so findReady never returns it even when its
    // check passes.
    bool isDone() const override
    {
        for (const CommandBinding& command : commands) {
            if (!command.completed)
                return false;
        }
        return true;
    }
    bool check() override { return passes; }

    std::string id;
    // The "class" attribute as read; only the value "initial" has an effect, in reset.
    std::string kind;
    std::vector<CommandBinding> commands;
    bool passes = false;
};

// Reads "Condition" elements (id, "class", the element's own command and its "Action"
// children) without kinds; tests decide which checks pass. Saved state is the id and
// the completed flags, in order.
class FakeConditionList : public IConditionList {
public:
    // Adds to what is there already; clear() must come first when a fresh list is wanted.
    void load(const TiXmlElement* actions) override
    {
        ++loads;
        int index = 0;
        for (const TiXmlElement* element = actions->FirstChildElement("Condition"); element;
             element = element->NextSiblingElement("Condition"), ++index) {
            auto condition = std::make_unique<FakeCondition>();
            condition->kind = getAttrString(element, "class", "");
            condition->id = getAttrString(element, "id", "");
            // The index counts every Condition element, also those with an id: if only the second
            // of three lacks one, it becomes "_1".
            if (condition->id.empty())
                condition->id = "_" + std::to_string(index);
            // The element's own command is read before its Action children. Saved flags are
            // matched by position, so changing this order would give them to the wrong commands.
            readCommandBinding(element, condition->commands);
            readCommandBindings("Action", element, condition->commands);
            // The key is copied from the condition, which stays in place on the heap while its
            // pointer moves. With a duplicate id the first condition is kept and the later one
            // dropped.
            conditions.emplace(condition->id, std::move(condition));
        }
    }
    void clear() override
    {
        ++clears;
        conditions.clear();
    }
    ILogicCondition* findReady() override
    {
        // Goes by id in string order, not by document order: "_10" is tried before "_2". A done
        // condition is skipped without calling its check.
        for (auto& [id, condition] : conditions) {
            if (!condition->isDone() && condition->check())
                return condition.get();
        }
        return nullptr;
    }
    // With onlyInitial set, conditions of other kinds keep their flags.
    void reset(bool onlyInitial) override
    {
        for (auto& [id, condition] : conditions) {
            if (onlyInitial && condition->kind != "initial")
                continue;
            for (CommandBinding& command : condition->commands)
                command.completed = false;
        }
    }
    void markAllDone() override
    {
        for (auto& [id, condition] : conditions) {
            for (CommandBinding& command : condition->commands)
                command.completed = true;
        }
    }
    void saveState(TiXmlElement* parent) const override
    {
        for (const auto& [id, condition] : conditions) {
            TiXmlElement* saved = addXmlElement(parent, "Condition");
            saved->SetAttribute("id", id);
            for (const CommandBinding& command : condition->commands)
                addXmlElement(saved, "Command")->SetAttribute("completed", command.completed ? "1" : "0");
        }
    }
    // Changes only the flags of conditions already loaded, so load() must run first; saved ids
    // that are not in the list are skipped.
    void loadState(const TiXmlElement* element) override
    {
        for (const TiXmlElement* saved = element->FirstChildElement("Condition"); saved;
             saved = saved->NextSiblingElement("Condition")) {
            auto it = conditions.find(getAttrString(saved, "id", ""));
            if (it == conditions.end())
                continue;
            // Pairs saved flags with commands by position. Surplus saved flags are ignored, and
            // commands beyond the saved ones keep the flag they have.
            std::size_t n = 0;
            for (const TiXmlElement* command = saved->FirstChildElement("Command");
                 command && n < it->second->commands.size(); command = command->NextSiblingElement("Command"), ++n)
                it->second->commands[n].completed = getAttrInt(command, "completed", 0) != 0;
        }
    }
    // The pointers stay owned by the list and are invalid after clear().
    std::vector<ILogicCondition*> getConditions() override
    {
        std::vector<ILogicCondition*> all;
        for (auto& [id, condition] : conditions)
            all.push_back(condition.get());
        return all;
    }

    FakeCondition* find(const std::string& id)
    {
        auto it = conditions.find(id);
        return it == conditions.end() ? nullptr : it->second.get();
    }

    std::map<std::string, std::unique_ptr<FakeCondition>> conditions;
    int loads = 0;
    int clears = 0;
};

// Installs a creator of FakeConditionList for the test's lifetime and remembers every
// list it made, in order.
class FakeConditionListScope {
public:
    FakeConditionListScope()
    {
        // The creator captures this object's address, which is why the scope cannot be copied and
        // must take the creator away before it dies.
        setConditionListCreator([this] {
            auto list = std::make_unique<FakeConditionList>();
            // The raw pointer stays good after the return, because only the owning pointer moves,
            // not the list.
            made.push_back(list.get());
            return list;
        });
    }
    // Leaves an empty creator behind; one set before this scope is not put back.
    ~FakeConditionListScope() { setConditionListCreator({}); }
    FakeConditionListScope(const FakeConditionListScope&) = delete;
    FakeConditionListScope& operator=(const FakeConditionListScope&) = delete;

    // Not owned; valid while their episodes live.
    std::vector<FakeConditionList*> made;
};

} // namespace testsupport
