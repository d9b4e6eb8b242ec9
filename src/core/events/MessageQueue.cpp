/*
 * Keeps a map from names to first-in, first-out queues and routes each call to the queue of that
 * name. Only adding creates a queue, and taking the last message erases it again, so a queue
 * without messages stays in the map only after clearMessages.
 */
#include "core/events/MessageQueue.h"

#include "core/events/EventBus.h"
#include "core/events/EventNames.h"

namespace {

constexpr char kReactionResult[] = "REACTION_RESULT";
constexpr char kStatError[] = "STAT_ERROR";
constexpr char kStatAddReactionResult[] = "addMessage(REACTION_RESULT)";

} // namespace

void MessageQueue::addMessage(const std::string& name, const std::string& message)
{
    if (name == kReactionResult && hasMessages(name)) {
        // The statistics event carries its texts as plain character pointers.
        dispatchNamedEvent(kEventCommonSendStatCstring, const_cast<char*>(kStatError),
                           const_cast<char*>(kStatAddReactionResult));
        // Looked up again: a listener may have changed the queues meanwhile.
        m_queues[name].clearMessages();
    }
    m_queues[name].pushMessage(message);
}

std::string MessageQueue::takeMessage(const std::string& name)
{
    auto it = m_queues.find(name);
    if (it == m_queues.end())
        return {};
    // Held in a local because the erase below destroys the queue it came from.
    std::string message = it->second.popMessage();
    if (it->second.empty())
        m_queues.erase(it);
    return message;
}

void MessageQueue::clearMessages(const std::string& name)
{
    auto it = m_queues.find(name);
    if (it != m_queues.end())
        it->second.clearMessages();
}

bool MessageQueue::hasMessages(const std::string& name) const
{
    auto it = m_queues.find(name);
    return it != m_queues.end() && !it->second.empty();
}
