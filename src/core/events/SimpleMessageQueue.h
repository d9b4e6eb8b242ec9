#pragma once

#include <deque>
#include <string>

// A first-in, first-out list of message texts.
class SimpleMessageQueue {
public:
    virtual ~SimpleMessageQueue() = default;

    void pushMessage(const std::string& message);
    // The oldest message, removed; "" when the queue is empty.
    std::string popMessage();
    void clearMessages();
    bool empty() const { return m_messages.empty(); }
    std::size_t size() const { return m_messages.size(); }

private:
    std::deque<std::string> m_messages;
};
