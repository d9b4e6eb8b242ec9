#pragma once

#include "core/app/ISerializable.h"
#include "core/text/NumberUtils.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

// Named values with typed readers that take a default. The readers are meant for
// text values.
template <class Key, class Value> class PropertyContainer : public ISerializable {
public:
    ~PropertyContainer() override { m_properties.clear(); }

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

    // A present value that holds no number gives the default.
    bool getBool(const Key& key, bool defaultValue) const
    {
        const Value* value = find(key);
        if (!value)
            return defaultValue;
        long number = 0;
        return readLong(*value, number) ? number != 0 : defaultValue;
    }

    // The leading decimal number, white space skipped; the default when there is none.
    int getInt(const Key& key, int defaultValue) const
    {
        const Value* value = find(key);
        if (!value)
            return defaultValue;
        long number = 0;
        return readLong(*value, number) ? static_cast<int>(number) : defaultValue;
    }

    // Hexadecimal (colours as eight digits); the default for an empty or invalid text.
    std::uint32_t getUInt(const Key& key, std::uint32_t defaultValue) const
    {
        const Value* value = find(key);
        return value ? parseHexOr(*value, defaultValue) : defaultValue;
    }

    // The leading number as "%f" reads it; the default when there is none.
    float getFloat(const Key& key, float defaultValue) const
    {
        const Value* value = find(key);
        if (!value)
            return defaultValue;
        float number = 0.0f;
        return std::sscanf(value->c_str(), "%f", &number) == 1 ? number : defaultValue;
    }

protected:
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

    // Like "%d": leading white space skipped, stops at the first character that does
    // not fit; out-of-range values are clamped to int.
    static bool readLong(const std::string& text, long& number)
    {
        const char* begin = text.c_str();
        char* end = nullptr;
        long parsed = std::strtol(begin, &end, 10);
        if (end == begin)
            return false;
        if (parsed > INT_MAX)
            parsed = INT_MAX;
        else if (parsed < INT_MIN)
            parsed = INT_MIN;
        number = parsed;
        return true;
    }

    std::map<Key, Value> m_properties;
};
