#pragma once

// The "key = value;" text of mini-game saves, as a map ordered byte-wise by key.

#include <map>
#include <string>
#include <vector>

class KeyValueMap {
public:
    KeyValueMap() = default;
    explicit KeyValueMap(const std::string& text);

    // Empties the map and reads the text form.
    void parse(const std::string& text);
    // Writes "key = value;" for every entry in key order; returns 0.
    int toString(std::string& result) const;

    std::string getString(const std::string& key, const std::string& defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;
    float getFloat(const std::string& key, float defaultValue) const;
    bool has(const std::string& key) const;
    // Splits the value keeping empty pieces; an absent key leaves `result` untouched.
    void getList(const std::string& key, std::vector<std::string>& result, const std::string& delimiters) const;

    void setString(const std::string& key, const std::string& value);
    void setInt(const std::string& key, int value);
    // Stored as "%9.9f".
    void setFloat(const std::string& key, float value);
    void setList(const std::string& key, const std::vector<std::string>& items, char separator);

    const std::map<std::string, std::string>& entries() const { return m_entries; }

private:
    std::map<std::string, std::string> m_entries;
};
