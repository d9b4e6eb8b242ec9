/*
 * Test doubles that write down what the code under test asks of them, so that a test can compare a
 * whole list of calls at once. Each one hooks itself in from its constructor, as a command
 * handler, an event listener or the menu's offers, and takes itself out in its destructor, so it
 * has to live as long as the code being exercised.
 */
#pragma once

#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "screens/menus/MenuOffers.h"

#include <string>
#include <vector>

namespace screentest {

// A command handler under a name for its lifetime, writing "command|p0|p1|..." per call.
class RecordingCommands : public CommandHandler {
public:
    explicit RecordingCommands(std::string name, bool answer = false) : m_name(std::move(name)), m_answer(answer)
    {
        CommandHandlerRegistry::instance().registerHandler(m_name, this);
    }
    ~RecordingCommands() override { CommandHandlerRegistry::instance().unregisterHandler(m_name, this); }
    // A copy would never have been registered, yet its destructor would still unregister the name.
    RecordingCommands(const RecordingCommands&) = delete;
    RecordingCommands& operator=(const RecordingCommands&) = delete;

    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        // Command "show" with the parameters "a" and "b" gives "show|a|b"; without parameters the
        // line is the bare command.
        std::string line = command;
        for (const std::string& param : params)
            line += "|" + param;
        calls.push_back(line);
        return m_answer;
    }

    std::vector<std::string> calls;

private:
    std::string m_name;
    bool m_answer;
};

// Hears the named events and writes "name" or "name|p0|p1..." for a list of texts.
class RecordingEvents : public EventListener {
public:
    explicit RecordingEvents(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            listen(name);
    }
    ~RecordingEvents() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        std::string line = event->name;
        // A parameter of another type adds nothing, so such an event reads the same as one with an
        // empty list.
        if (const auto* list = event->paramAs<std::vector<std::string>>())
            for (const std::string& param : *list)
                line += "|" + param;
        heard.push_back(line);
        // Grows in step with heard: senders[i] sent the event written in heard[i].
        senders.push_back(event->sender);
        return false;
    }

    std::vector<std::string> heard;
    std::vector<void*> senders;
};

// The shop's offers as the main menu sees them, installed for the scope.
class FakeMenuOffers : public MenuOffers {
public:
    FakeMenuOffers() { setMenuOffers(this); }
    // Leaves null in the slot, not what was there before, so use one of these at a time.
    ~FakeMenuOffers() override { setMenuOffers(nullptr); }
    FakeMenuOffers(const FakeMenuOffers&) = delete;
    FakeMenuOffers& operator=(const FakeMenuOffers&) = delete;

    bool showPendingOffer() override
    {
        // Questions end in "?" and are logged whatever the answer, in the same list as the bonus
        // shown, so a test can check their order.
        calls.push_back("offer?");
        return offerDue;
    }
    bool shouldShowInAppBonus() override
    {
        calls.push_back("bonus?");
        return bonusWanted;
    }
    void showInAppBonus(const std::string& templatePath) override { calls.push_back("bonus " + templatePath); }

    bool offerDue = false;
    bool bonusWanted = false;
    std::vector<std::string> calls;
};

} // namespace screentest
