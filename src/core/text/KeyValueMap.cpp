/*
 * Keeps settings as strings in a sorted map and turns them into "key = value;" text and back.
 * Numbers are formatted when set and read again on each get, so a get can meet a value of the
 * wrong form. The text form has no escape: parse takes a ';' within a key or value, or a '='
 * within a key, as a separator.
 */
#include "core/text/KeyValueMap.h"

#include "core/text/NumberReader.h"
#include "core/text/StringUtils.h"

#include <cstdio>
#include <cstdlib>

KeyValueMap::KeyValueMap(const std::string& text)
{
    parse(text);
}

void KeyValueMap::parse(const std::string& text)
{
    m_entries.clear();
    std::vector<std::string> pieces;
    splitString(pieces, text, ";", true);
    for (const std::string& piece : pieces) {
        // Only the first '=' splits: "a=b=c" gives the key "a" and the value "b=c".
        const std::size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            m_entries[piece] = std::string();
            continue;
        }
        std::string key = piece.substr(0, equals);
        std::string value = piece.substr(equals + 1);
        // toString puts blanks around '=', so both sides are trimmed to get the same key back.
        // When a key repeats, the last piece wins.
        trimLeft(trimRight(key));
        trimLeft(trimRight(value));
        m_entries[key] = value;
    }
}

int KeyValueMap::toString(std::string& result) const
{
    result.clear();
    for (const auto& [key, value] : m_entries) {
        result += key;
        result += " = ";
        result += value;
        result += ';';
    }
    return 0;
}

std::string KeyValueMap::getString(const std::string& key, const std::string& defaultValue) const
{
    const auto it = m_entries.find(key);
    return it != m_entries.end() ? it->second : defaultValue;
}

int KeyValueMap::getInt(const std::string& key, int defaultValue) const
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return defaultValue;
    // A text that is no int is logged with its key and gives the default; an absent key gives it
    // without a log line.
    return readNumberOr<int>(it->second, defaultValue, {"key-value text", key});
}

float KeyValueMap::getFloat(const std::string& key, float defaultValue) const
{
    const auto it = m_entries.find(key);
    return it != m_entries.end() ? readNumberOr<float>(it->second, defaultValue, {"key-value text", key})
                                 : defaultValue;
}

bool KeyValueMap::has(const std::string& key) const
{
    return m_entries.count(key) != 0;
}

void KeyValueMap::getList(const std::string& key, std::vector<std::string>& result, const std::string& delimiters) const
{
    const auto it = m_entries.find(key);
    if (it != m_entries.end())
        splitString(result, it->second, delimiters, false);
}

void KeyValueMap::setString(const std::string& key, const std::string& value)
{
    m_entries[key] = value;
}

void KeyValueMap::setInt(const std::string& key, int value)
{
    // The longest text of a 32-bit int, "-2147483648", takes 11 characters and the closing zero.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    m_entries[key] = buffer;
}

void KeyValueMap::setFloat(const std::string& key, float value)
{
    // The first call only measures, since a large float runs to dozens of digits. 1.5 gives
    // "1.500000000", 11 characters; the buffer has 12 for the closing zero, which the resize then
    // drops.
    const int length = std::snprintf(nullptr, 0, "%9.9f", static_cast<double>(value));
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%9.9f", static_cast<double>(value));
    text.resize(text.size() - 1);
    m_entries[key] = text;
}

void KeyValueMap::setList(const std::string& key, const std::vector<std::string>& items, char separator)
{
    std::string value;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0)
            value += separator;
        value += items[i];
    }
    m_entries[key] = value;
}
