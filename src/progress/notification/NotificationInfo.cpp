#include "progress/notification/NotificationInfo.h"

#include "progress/ProgressText.h"

#include <utility>

NotificationInfo::NotificationInfo(std::string message, std::string icon, std::string clickCmd, std::string clickParam,
                                   std::string clickHandler)
    : m_message(std::move(message)),
      m_icon(std::move(icon)),
      m_clickCmd(std::move(clickCmd)),
      m_clickParam(std::move(clickParam)),
      m_clickHandler(std::move(clickHandler))
{
}

std::string NotificationInfo::toString() const
{
    return localizedText(m_message);
}
