#pragma once

#include "core/text/NumberReader.h"
#include "core/text/NumberUtils.h"

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

// Named values with typed readers that take a default. The readers are meant for
// text values.
template <class Key, class Value> class PropertyContainer {
public:
    virtual ~PropertyContainer() = default;

    virtual bool hasProperty(const Key& key) const { return m_properties.contains(key); }
    // An absent key is inserted with an empty value first.
    virtual Value& getProperty(const Key& key) { return m_properties[key]; }
    virtual void setProperty(const Key& key, const Value& value)
    {
        if (hasProperty(key))
            getProperty(key) = value;
        else
            addProperty(key, value);
    }
    virtual void addProperty(const Key& key, const Value& value) { m_properties[key] = value; }
    virtual void removeProperty(const Key& key) { m_properties.erase(key); }
    virtual void clearProperties() { m_properties.clear(); }

    Value getString(const Key& key, const Value& defaultValue) const
    {
        const Value* value = find(key);
        return value ? *value : defaultValue;
    }

    // Numbers go through the strict reader (NumberReader.h): a value that is not wholly one
    // number is logged with propertiesSource() and the key, and gives the default.
    bool getBool(const Key& key, bool defaultValue) const { return readValue<long>(key, defaultValue) != 0; }

    int getInt(const Key& key, int defaultValue) const { return readValue<int>(key, defaultValue); }
    // Times in seconds since 1970 outgrow 32 bits.
    std::int64_t getInt64(const Key& key, std::int64_t defaultValue) const
    {
        return readValue<std::int64_t>(key, defaultValue);
    }

    // Hexadecimal (colours as eight digits); the default for an empty or invalid text (the
    // invalid one logged).
    std::uint32_t getUInt(const Key& key, std::uint32_t defaultValue) const
    {
        const Value* value = find(key);
        return value ? parseHexOr(*value, defaultValue, {propertiesSource(), keyText(key)}) : defaultValue;
    }

    float getFloat(const Key& key, float defaultValue) const { return readValue<float>(key, defaultValue); }

protected:
    // Where the values came from, for the log line of a refused number.
    virtual std::string propertiesSource() const { return "properties"; }

    const std::map<Key, Value>& properties() const { return m_properties; }
    std::map<Key, Value>& properties() { return m_properties; }

private:
    const Value* find(const Key& key) const
    {
        if (!hasProperty(key))
            return nullptr;
        auto it = m_properties.find(key);
        return it == m_properties.end() ? nullptr : &it->second;
    }

    template <typename T> T readValue(const Key& key, T defaultValue) const
    {
        const Value* value = find(key);
        return value ? readNumberOr<T>(*value, defaultValue, {propertiesSource(), keyText(key)}) : defaultValue;
    }

    // The key as the log line names it: a text key itself, a number as its digits.
    static decltype(auto) keyText(const Key& key)
    {
        if constexpr (std::is_arithmetic_v<Key>)
            return std::to_string(key);
        else
            return (key);
    }

    std::map<Key, Value> m_properties;
};

namespace im {
// The integer-keyed string store that the mini-games use to tag scene-graph nodes and grid cells.
using PropertyContainer = ::PropertyContainer<int, std::string>;
} // namespace im
