/*
 * Builds, formats and stores one log entry. The number of values is fixed at construction and
 * steers the rest: toString picks the format call by it, and saveXml and loadXml handle only that
 * many value elements. Texts are kept untranslated and localized at each toString call, so a saved
 * entry follows the language in use when it is displayed. Between saving and loading, the click
 * parameter may be replaced by its dictionary key, which the log turns back.
 */
#include "progress/notification/NotificationInfo.h"

#include "core/app/Application.h"
#include "core/localization/Localization.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

#include <utility>

namespace {

// Element names by value index; the array's length also caps how many values are saved and loaded.
constexpr const char* kValueNames[] = {"Val1", "Val2", "Val3"};

std::int64_t now()
{
    const Application* application = Application::instance();
    // The fallback clock is divided by 1000 to give whole seconds, so 5999 becomes 5.
    return application != nullptr ? application->getLastUpdateTime() : ofGetSystemTime() / 1000;
}

void addText(TiXmlNode* parent, const char* name, const std::string& text)
{
    addXmlText(addXmlElement(parent, name), text);
}

std::string childText(const TiXmlElement* element, const char* name)
{
    return getElementText(element->FirstChildElement(name), "");
}

} // namespace

NotificationInfo::NotificationInfo() : NotificationInfo(0)
{
}

// Parentheses matter here: a count of 2 makes two empty strings, which loadXml later fills in
// place.
NotificationInfo::NotificationInfo(std::size_t valueCount) : m_values(valueCount)
{
    setTime(now());
}

NotificationInfo::NotificationInfo(std::string message, std::string icon, std::string clickCmd, std::string clickParam,
                                   std::string clickHandler)
    : NotificationInfo(std::move(message), {}, std::move(icon), std::move(clickCmd), std::move(clickParam),
                       std::move(clickHandler))
{
}

NotificationInfo::NotificationInfo(std::string message, std::vector<std::string> values, std::string icon,
                                   std::string clickCmd, std::string clickParam, std::string clickHandler)
    : m_message(std::move(message)),
      m_icon(std::move(icon)),
      m_clickCmd(std::move(clickCmd)),
      m_clickParam(std::move(clickParam)),
      m_clickHandler(std::move(clickHandler)),
      m_values(std::move(values))
{
    setTime(now());
}

NotificationInfo::~NotificationInfo() = default;

std::string NotificationInfo::toString() const
{
    const std::string format = Localization::translate(m_message);
    std::vector<std::string> v;
    for (const std::string& value : m_values)
        v.push_back(Localization::translate(value));
    std::string text;
    switch (v.size()) {
    case 0:
        // Without values the message skips the formatter, so format marks in it stay as written.
        text = format;
        break;
    case 1:
        text = ofFormatStringChecked(format.c_str(), v[0]);
        break;
    case 2:
        text = ofFormatStringChecked(format.c_str(), v[0], v[1]);
        break;
    default:
        // Three values are used here; further ones would be left out of the text.
        text = ofFormatStringChecked(format.c_str(), v[0], v[1], v[2]);
        break;
    }
    // A format that does not fit its values is logged by the formatter; the message stays.
    return cutUtf8(text.empty() ? format : std::move(text), kMaxTextBytes);
}

bool NotificationInfo::saveXml(TiXmlNode* node)
{
    if (node == nullptr)
        return false;
    for (std::size_t i = 0; i < m_values.size() && i < std::size(kValueNames); ++i)
        addText(node, kValueNames[i], m_values[i]);
    addText(node, "Msg", m_message);
    addText(node, "Icon", m_icon);
    addText(node, "Shown", m_shown ? "1" : "0");
    // A parameter or handler without a command is not written, so it is empty after loading.
    if (hasClickCmd()) {
        addText(node, "ClickCmd", m_clickCmd);
        // The key is preferred over the layout name, so the file keeps pointing at the dictionary
        // entry even if that entry's text changes.
        if (!m_clickParam.empty())
            addText(node, "ClickParam", m_layoutKey.empty() ? m_clickParam : m_layoutKey);
        if (!m_clickHandler.empty())
            addText(node, "ClickHandler", m_clickHandler);
    }
    // Whole 64-bit seconds: a stamp past 2038 reads back as written.
    addText(node, "Time", std::to_string(getTime()));
    return true;
}

bool NotificationInfo::loadXml(const TiXmlElement* element)
{
    if (element == nullptr)
        return false;
    // The size does not grow with the file: an entry made for one value reads Val1 and ignores a
    // Val2.
    for (std::size_t i = 0; i < m_values.size() && i < std::size(kValueNames); ++i)
        m_values[i] = childText(element, kValueNames[i]);
    m_message = childText(element, "Msg");
    m_icon = childText(element, "Icon");
    // A missing Shown reads as 0, so such an entry still waits for its popup.
    m_shown = getElementTextInt(element->FirstChildElement("Shown"), 0) != 0;
    m_clickCmd = childText(element, "ClickCmd");
    m_clickParam = childText(element, "ClickParam");
    // A key from earlier contents must not survive, or saveXml would write it in place of the
    // newly read parameter.
    m_layoutKey.clear();
    m_clickHandler = childText(element, "ClickHandler");
    const std::string time = childText(element, "Time");
    // A time that is present but unreadable also falls back to now, with the file name and "Time"
    // passed along as its context.
    setTime(time.empty() ? now() : readNumberOr<std::int64_t>(time, now(), {xmlFileName(element), "Time"}));
    return true;
}
