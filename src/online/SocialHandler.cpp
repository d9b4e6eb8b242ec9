#include "online/SocialHandler.h"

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

void SocialHandler::finish()
{
    SocialShareHelper::instance().handlerFinished(this);
}
