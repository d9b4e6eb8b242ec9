/*
 * Listens for a named event while shown and writes the one or two numbers of its JSON record into
 * a label. loadFromXml sets the pattern, the event names and the label that the other methods rely
 * on. onShow starts listening and displays zeros, and processEvent hands later records to
 * applyScore, which formats them through formatScore and may then send a second named event with
 * "play".
 */
#include "render/widgets/ScoreWidget.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "render/widgets/Label.h"

#include <cctype>
#include <cstring>
#include <optional>
#include <tinyxml.h>

namespace {

// Counts the conversions of a pattern; nothing when one is not an integer conversion.
std::optional<int> countIntegerConversions(const std::string& pattern)
{
    // Each conversion is read as flags, width, length modifiers and a letter. "%d/%d%%" gives 2,
    // while "%s", "%.2d", "%*d" and a lone "%" at the end give nothing.
    int count = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        ++i;
        if (i < pattern.size() && pattern[i] == '%')
            continue;
        while (i < pattern.size() && std::strchr("-+ #0'", pattern[i]) != nullptr)
            ++i;
        while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i])))
            ++i;
        while (i < pattern.size() && std::strchr("hlqjzt", pattern[i]) != nullptr)
            ++i;
        if (i >= pattern.size() || std::strchr("diuoxX", pattern[i]) == nullptr)
            return std::nullopt;
        ++count;
    }
    return count;
}

} // namespace

std::string ScoreWidget::formatScore(const std::string& pattern, const std::vector<long long>& numbers)
{
    const std::optional<int> conversions = countIntegerConversions(pattern);
    // A printf conversion without an argument is undefined behaviour, so the count is checked
    // before formatting. Callers pass one or two numbers: "%d/%d" with only 3 falls through to the
    // plain text "3".
    if (conversions && *conversions <= static_cast<int>(numbers.size())) {
        if (numbers.size() == 1)
            return ofFormatStringChecked(pattern.c_str(), numbers[0]);
        return ofFormatStringChecked(pattern.c_str(), numbers[0], numbers[1]);
    }
    ofLog(OF_WARNING, "ScoreWidget: the pattern \"%s\" does not fit %zu numbers; plain numbers are shown.",
          pattern.c_str(), numbers.size());
    std::string text;
    for (long long number : numbers)
        text += (text.empty() ? "" : "/") + std::to_string(number);
    return text;
}

void ScoreWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    const bool two = getAttrInt(element, "two", 0) != 0;
    m_alias = getAttrString(element, "alias", two ? "%d/%d" : "%d");
    m_catchEvent = getAttrString(element, "catch", "");
    m_sendEvent = getAttrString(element, "send", "");
    // Looked up after the base call, which reads the child elements. Without a Label of that name
    // the pointer is null and applyScore does nothing.
    m_valueLabel = dynamic_cast<Label*>(findChild("value", true));
}

void ScoreWidget::onShow()
{
    Widget::onShow();
    if (!m_catchEvent.empty())
        listen(m_catchEvent);
    // With playAni false the zeros reach the label without m_sendEvent going out.
    const Json zero(R"({"value":[0,0],"playAni":false})");
    applyScore(&zero);
}

void ScoreWidget::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool ScoreWidget::processEvent(Event* event)
{
    if (event->name == m_catchEvent)
        applyScore(event->paramAs<Json>());
    return false;
}

void ScoreWidget::applyScore(const Json* record)
{
    if (record == nullptr || m_valueLabel == nullptr || record->isEmpty())
        return;
    const JsonRef value = record->get("value");
    // A value that is not an array leaves the label as it is, but the event below may still be
    // sent.
    if (value.isArray()) {
        const Localization* texts = Localization::instance();
        const std::string pattern = texts != nullptr ? texts->getText(m_alias) : m_alias;
        std::vector<long long> numbers;
        if (value.size() == 1) {
            numbers.push_back(value.at(0).asInt());
        } else {
            // Missing elements read as 0.
            numbers.push_back(value.size() > 0 ? value.at(0).asInt() : 0);
            numbers.push_back(value.size() > 1 ? value.at(1).asInt() : 0);
        }
        m_valueLabel->setText(false, formatScore(pattern, numbers));
    }
    if (m_sendEvent.empty())
        return;
    const JsonRef playAni = record->get("playAni");
    // Only an explicit false holds the event back; a missing or non-boolean playAni lets it go
    // out.
    if (playAni.type() == JsonType::Bool && !playAni.asBoolOr(true))
        return;
    std::vector<std::string> play{"play"};
    dispatchNamedEvent(m_sendEvent, static_cast<Widget*>(this), &play);
}
