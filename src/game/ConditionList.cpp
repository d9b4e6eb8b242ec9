/*
 * Owns a set of conditions keyed by id: builds them from XML, finds one that is ready, and saves
 * and restores their progress. load() creates the conditions and adds to what is already there;
 * loadState() creates nothing and only updates conditions it finds by id, so it has to come after
 * load(). Ids therefore have to come out the same on each load for saved progress to find its
 * condition again.
 */
#include "game/ConditionList.h"

#include "core/text/NumberUtils.h"
#include "core/text/XmlReaders.h"
#include "game/conditions/Initial.h"

#include <tinyxml.h>

#include <utility>

namespace {

// "completed" holds an unsigned decimal number; anything else reads as not completed.
bool readCompleted(const char* text)
{
    bool ok = false;
    const bool value = parseBoolNumber(text, ok);
    return ok && value;
}

} // namespace

void ConditionList::load(const TiXmlElement* actions)
{
    if (actions == nullptr)
        return;
    // Counts skipped elements too, so a generated id depends only on the position in the XML: a
    // third element without an id becomes "_2" even when the second had an unknown class.
    int index = 0;
    for (const TiXmlElement* element = actions->FirstChildElement("Condition"); element;
         element = element->NextSiblingElement("Condition"), ++index) {
        const char* className = element->Attribute("class");
        if (className == nullptr)
            continue;
        std::unique_ptr<LogicCondition> condition = createCondition(className);
        if (!condition)
            continue;
        condition->load(element);
        // Asked after load(), which is the condition's chance to take an id from its element.
        if (condition->getId().empty())
            condition->setId("_" + std::to_string(index));
        add(std::move(condition));
    }
}

// Takes ownership either way. When the id is already present the earlier condition stays, the new
// one is destroyed and the result is false.
bool ConditionList::add(std::unique_ptr<LogicCondition> condition)
{
    if (!condition)
        return false;
    // The key is a copy made before the condition is handed over; changing the condition's id
    // later does not move its entry.
    const std::string id = condition->getId();
    return m_conditions.emplace(id, std::move(condition)).second;
}

void ConditionList::clear()
{
    m_conditions.clear();
}

// Returns the first match in the container's order, or null. Conditions already done are not
// checked again, and the list keeps ownership of the result.
ILogicCondition* ConditionList::findReady()
{
    for (auto& [id, condition] : m_conditions) {
        if (!condition->isDone() && condition->check())
            return condition.get();
    }
    return nullptr;
}

void ConditionList::reset(bool onlyInitial)
{
    for (auto& [id, condition] : m_conditions) {
        // The cast fails for conditions that are not Initial, which then keep their state.
        if (onlyInitial && dynamic_cast<Conditions::Initial*>(condition.get()) == nullptr)
            continue;
        condition->reset();
    }
}

void ConditionList::markAllDone()
{
    for (auto& [id, condition] : m_conditions)
        condition->markDone();
}

void ConditionList::saveState(TiXmlElement* parent) const
{
    if (parent == nullptr)
        return;
    for (const auto& [id, condition] : m_conditions) {
        TiXmlElement saved("Condition");
        saved.SetAttribute("id", id.c_str());
        condition->saveState(&saved);
        for (const CommandBinding& command : condition->getCommands()) {
            TiXmlElement* entry = addXmlElement(&saved, "Command");
            // Commands without an id are written without the attribute; loadState() then has to
            // match them by position.
            if (!command.id.empty())
                entry->SetAttribute("id", command.id.c_str());
            entry->SetAttribute("completed", command.completed ? "1" : "0");
        }
        // InsertEndChild stores a copy of this local element, so its attributes and commands have
        // to be complete by now.
        parent->InsertEndChild(saved);
    }
}

void ConditionList::loadState(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    for (const TiXmlElement* saved = element->FirstChildElement("Condition"); saved;
         saved = saved->NextSiblingElement("Condition")) {
        const char* id = saved->Attribute("id");
        if (id == nullptr)
            continue;
        // Saved entries whose condition no longer exists are skipped, and conditions without a
        // saved entry keep their current state.
        LogicCondition* condition = find(id);
        if (condition == nullptr)
            continue;
        condition->loadState(saved);

        const TiXmlElement* first = saved->FirstChildElement("Command");
        // The first command decides for the whole condition: if it has an id, commands are matched
        // by id and entries lacking one are passed over.
        if (first != nullptr && first->Attribute("id") != nullptr) {
            for (const TiXmlElement* entry = first; entry; entry = entry->NextSiblingElement("Command")) {
                const char* commandId = entry->Attribute("id");
                const char* completed = entry->Attribute("completed");
                if (commandId == nullptr || completed == nullptr)
                    continue;
                if (CommandBinding* command = condition->findCommand(commandId))
                    command->completed = readCompleted(completed);
            }
            continue;
        }
        // Without ids the n-th saved entry goes to the n-th command. Surplus entries are ignored,
        // surplus commands stay unchanged, and an entry without "completed" still uses up its
        // position.
        std::vector<CommandBinding>& commands = condition->getCommands();
        std::size_t n = 0;
        for (const TiXmlElement* entry = first; entry != nullptr && n < commands.size();
             entry = entry->NextSiblingElement("Command"), ++n) {
            if (const char* completed = entry->Attribute("completed"))
                commands[n].completed = readCompleted(completed);
        }
    }
}

// The pointers are borrowed: they stay valid only while the list holds the conditions, so not past
// clear().
std::vector<ILogicCondition*> ConditionList::getConditions()
{
    std::vector<ILogicCondition*> all;
    all.reserve(m_conditions.size());
    for (auto& [id, condition] : m_conditions)
        all.push_back(condition.get());
    return all;
}

LogicCondition* ConditionList::find(const std::string& id) const
{
    auto it = m_conditions.find(id);
    return it != m_conditions.end() ? it->second.get() : nullptr;
}

void ConditionList::install()
{
    // Registers a factory, so whoever calls it gets a new, empty list with each call.
    setConditionListCreator([] { return std::make_unique<ConditionList>(); });
}
