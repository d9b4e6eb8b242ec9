#pragma once

#include "core/app/CommandBinding.h"
#include "core/app/FactoryObject.h"
#include "game/ILogicCondition.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// One scripted condition of an episode: an id, the commands to run once its check holds,
// and their completed flags. Kinds derive from it (namespace Conditions, tutorial steps)
// and are created by their factory name.
class LogicCondition : public im::FactoryObject, public ILogicCondition {
public:
    LogicCondition() = default;
    ~LogicCondition() override = default;
    LogicCondition(const LogicCondition&) = delete;
    LogicCondition& operator=(const LogicCondition&) = delete;

    // Takes the "id" attribute when present, then the commands. Kinds read their own
    // attributes first and then call this. Nothing for a null element.
    virtual void load(const TiXmlElement* element);
    // The element's own command (when it has "cmd"), then each "Action" child with "cmd".
    virtual void loadActions(const TiXmlElement* element);
    // A kind with state of its own adds attributes or children to its saved element.
    virtual void saveState(TiXmlElement* element) const;
    virtual void loadState(const TiXmlElement* element);
    // Clears every completed flag.
    virtual void reset();
    // Sets every completed flag.
    virtual void markDone();
    // Every command completed; true for a condition without commands.
    bool isDone() const override;
    // The base condition never holds.
    bool check() override;
    virtual std::string getProgressText();
    // Puts a kind with steps of its own at its finished state; nothing in the base.
    virtual void finish();
    // Another name of finish, used by the save converters.
    void skip() { finish(); }
    // The tutorial steps of the tutorials subsystem answer true; the save converters skip them.
    virtual bool isTutorial() const { return false; }

    const std::string& getId() const override { return m_id; }
    void setId(const std::string& id) { m_id = id; }
    std::vector<CommandBinding>& getCommands() override { return m_commands; }
    const std::vector<CommandBinding>& getCommands() const { return m_commands; }
    // The first command with that id, or null.
    CommandBinding* findCommand(const std::string& id);

private:
    std::string m_id;
    std::vector<CommandBinding> m_commands;
};

// The condition registered under the class name; null when nothing is registered, the
// creator makes nothing, or what it makes is not a LogicCondition.
std::unique_ptr<LogicCondition> createCondition(const std::string& className);
