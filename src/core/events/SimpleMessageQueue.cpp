/*
 * Appends at the back of a deque and removes at the front, so messages leave in arrival order.
 */
#include "core/events/SimpleMessageQueue.h"

void SimpleMessageQueue::pushMessage(const std::string& message)
{
    m_messages.push_back(message);
}

std::string SimpleMessageQueue::popMessage()
{
    if (m_messages.empty())
        return {};
    std::string message = std::move(m_messages.front());
    m_messages.pop_front();
    return message;
}

void SimpleMessageQueue::clearMessages()
{
    m_messages.clear();
}
