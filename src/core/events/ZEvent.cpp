/*
 * Builds the owned Json after the Event base, then sets its pointer as parameter.
 */
#include "core/events/ZEvent.h"

ZEvent::ZEvent(std::string name, void* sender, const std::string& jsonText)
    : Event(std::move(name), sender, nullptr),
      m_json(std::make_unique<Json>(jsonText.empty() ? std::string_view("{}") : std::string_view(jsonText)))
{
    setParam(m_json.get(), EventParamKind::Json);
}
