#include "progress/notification/NotificationInfo.h"

#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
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
    const std::string format = Localization::translate(m_message);
    std::vector<std::string> v;
    for (const std::string& value : m_values)
        v.push_back(Localization::translate(value));
    std::string text;
    switch (v.size()) {
    case 0:
        return format;
    case 1:
        text = ofFormatStringChecked(format.c_str(), v[0]);
        break;
    case 2:
        text = ofFormatStringChecked(format.c_str(), v[0], v[1]);
        break;
    default:
        text = ofFormatStringChecked(format.c_str(), v[0], v[1], v[2]);
        break;
    }
    // A format that does not fit its values is logged by the formatter; the message stays.
    return text.empty() ? format : text;
}
