/*
 * Holds the request and callback that a network's handler works on and routes the request by its
 * action. init must come before start, which reads the stored action. Results go out through the
 * callback, and finish then gives the handler back to the share helper.
 */
#include "online/SocialHandler.h"

#include "core/events/EventBus.h"
#include "online/SocialShareHelper.h"

#include <utility>

SocialHandler::~SocialHandler() = default;

void SocialHandler::init(const ShareInfo& info, SocialCallback callback)
{
    m_info = info;
    m_callback = std::move(callback);
}

void SocialHandler::start()
{
    if (m_info.action == "share")
        share();
    else if (m_info.action == "connect")
        connect();
    else
        finish();
}

void SocialHandler::reportError(const std::string& message)
{
    if (m_callback)
        m_callback(m_info, 1, message);
}

void SocialHandler::reportSuccess(const std::string& message)
{
    if (m_callback)
        m_callback(m_info, 0, message);
}

void SocialHandler::postNetworkEvent(const std::string& name, const char* network)
{
    // A modifiable copy that lives until this method returns, so a listener must not keep the
    // pointer.
    std::string text = network;
    dispatchNamedEvent(name, nullptr, text.data());
}

void SocialHandler::beginLogout(const char* network, SocialCallback callback)
{
    m_info = ShareInfo(network, false);
    m_callback = std::move(callback);
}

void SocialHandler::finish()
{
    SocialShareHelper::instance().handlerFinished(this);
}
