#pragma once

#include "core/events/Event.h"
#include "core/json/Json.h"

#include <memory>
#include <string>

// An event that owns a Json document as its parameter. Listeners test for a ZEvent
// before reading the parameter of an event that may come from layout XML.
class ZEvent : public Event {
public:
    // An empty text gives "{}"; a text that does not parse gives an empty document.
    ZEvent(std::string name, void* sender, const std::string& jsonText);
    ZEvent(const ZEvent&) = delete;
    ZEvent& operator=(const ZEvent&) = delete;

    Json& json() { return *m_json; }
    const Json& json() const { return *m_json; }

private:
    std::unique_ptr<Json> m_json;
};
