#pragma once

#include "core/app/ISerializable.h"

#include <cstdint>
#include <string>

class TiXmlElement;
class TiXmlNode;

// The definition of one element of an episode, as the elements file gives it. Games
// extend it with their play state (Game::ElementInfo); its save form is the definition
// part of every element entry of a game's save file.
class LogicElementInfo : public ISerializable {
public:
    LogicElementInfo() = default;
    LogicElementInfo(const LogicElementInfo&) = default;
    LogicElementInfo& operator=(const LogicElementInfo&) = default;
    LogicElementInfo(LogicElementInfo&&) = default;
    LogicElementInfo& operator=(LogicElementInfo&&) = default;
    ~LogicElementInfo() override = default;

    // Writes attributes "name", "tags", "jsondata" and the children "Consumable",
    // "RequiredForWin", "Adult", "Quest", "AsLast" (1 or 0) and "Group"; returns true.
    virtual bool save(TiXmlElement* element);
    // Reads the form save writes; count and discovered are left alone; returns true.
    virtual bool load(const TiXmlElement* element);

    // ISerializable: save on an element node (false for any other node), and load.
    bool saveXml(TiXmlNode* node) override;
    bool loadXml(const TiXmlElement* element) override;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getGroup() const { return m_group; }
    void setGroup(const std::string& group) { m_group = group; }
    const std::string& getTags() const { return m_tags; }
    void setTags(const std::string& tags) { m_tags = tags; }
    const std::string& getJsonData() const { return m_jsonData; }
    void setJsonData(const std::string& jsonData) { m_jsonData = jsonData; }

    std::int64_t getCount() const { return m_count; }
    void setCount(std::int64_t count) { m_count = count; }
    bool hasCount() const { return m_count != 0; }
    bool isDiscovered() const { return m_discovered; }
    void setDiscovered(bool discovered) { m_discovered = discovered; }
    bool isConsumable() const { return m_consumable; }
    void setConsumable(bool consumable) { m_consumable = consumable; }
    bool isRequiredForWin() const { return m_requiredForWin; }
    void setRequiredForWin(bool required) { m_requiredForWin = required; }
    bool isAdult() const { return m_adult; }
    void setAdult(bool adult) { m_adult = adult; }
    bool isQuest() const { return m_quest; }
    void setQuest(bool quest) { m_quest = quest; }
    // Remembered as the last opened element of the game.
    bool isAsLast() const { return m_asLast; }
    void setAsLast(bool asLast) { m_asLast = asLast; }

protected:
    std::int64_t m_count = 0;
    bool m_discovered = false;
    bool m_consumable = false;
    bool m_requiredForWin = true;
    bool m_adult = false;
    bool m_quest = false;
    std::string m_name;
    std::string m_group;
    std::string m_tags;
    std::string m_jsonData;
    bool m_asLast = false;
};
