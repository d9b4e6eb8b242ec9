#pragma once

#include "core/events/SimpleMessageQueue.h"

#include <map>
#include <string>

// Named message queues through which screens leave each other messages.
class MessageQueue {
public:
    // Creates the queue when needed. "REACTION_RESULT" holds at most one message: a
    // second one replaces the first and is reported as a statistics error.
    void addMessage(const std::string& name, const std::string& message);
    // The oldest message of the queue, "" when there is none; a queue emptied by
    // this call is dropped.
    std::string takeMessage(const std::string& name);
    // Empties the queue if it exists; the empty queue stays.
    void clearMessages(const std::string& name);
    bool hasMessages(const std::string& name) const;
    bool hasQueue(const std::string& name) const { return m_queues.contains(name); }

private:
    std::map<std::string, SimpleMessageQueue> m_queues;
};
