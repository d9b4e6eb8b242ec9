#pragma once

#include "core/events/Event.h"

#include <string>

class TiXmlElement;

// A catalogue record read from an XML element: an id, a name and a description, each a
// text key. The artifact records build on it; "set_art_desc_header" carries one.
class BaseInfo {
public:
    BaseInfo() = default;
    BaseInfo(std::string id, std::string name, std::string desc)
        : m_id(std::move(id)), m_name(std::move(name)), m_desc(std::move(desc))
    {
    }
    virtual ~BaseInfo() = default;

    // Nothing at this level.
    virtual void save(TiXmlElement* element) { }
    virtual void load(const TiXmlElement* element) { }

    const std::string& getId() const { return m_id; }
    const std::string& getName() const { return m_name; }
    const std::string& getDesc() const { return m_desc; }

private:
    std::string m_id;
    std::string m_name;
    std::string m_desc;
};

template <> struct EventParamTraits<BaseInfo> {
    static constexpr EventParamKind kind = EventParamKind::CatalogueRecord;
};
