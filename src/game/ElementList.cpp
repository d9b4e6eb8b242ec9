/*
 * Reads an episode's elements file into two maps, the element definitions by name and the groups
 * they mention. loadElements empties the list, parses the text, adds one record per usable entry
 * and settles the adult mark of the groups last, when the entries have been seen. The find methods
 * return pointers into the maps, which clear or another load makes invalid.
 */
#include "game/ElementList.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

#include <set>

namespace {

// Lower case only: "TRUE" is not true.
bool readFlag(const std::string& text)
{
    return text == "true" || text == "1" || text == "yes";
}

} // namespace

LogicElementInfo* ElementList::findElement(const std::string& name)
{
    const auto it = m_elements.find(name);
    return it == m_elements.end() ? nullptr : &it->second;
}

const LogicElementInfo* ElementList::findElement(const std::string& name) const
{
    const auto it = m_elements.find(name);
    return it == m_elements.end() ? nullptr : &it->second;
}

const ElementGroupInfo* ElementList::findGroup(const std::string& name) const
{
    const auto it = m_groups.find(name);
    return it == m_groups.end() ? nullptr : &it->second;
}

void ElementList::clear()
{
    m_elements.clear();
    m_groups.clear();
}

bool loadElements(ElementList& list, const std::string& path)
{
    // Done before the first check, so that each early return below leaves an empty list rather
    // than the elements of the episode read before.
    list.clear();
    std::string text;
    Device* device = Device::instance();
    if (!device || !device->readResourceFile(path, text)) {
        ofLog(OF_ERROR, "Elements file %s cannot be read; the episode has no elements.", path.c_str());
        return false;
    }
    TiXmlDocument document;
    parseXml(document, text);
    if (document.Error()) {
        ofLog(OF_ERROR, "Elements file %s is not valid XML (%s, row %d); the episode has no elements.", path.c_str(),
              document.ErrorDesc(), document.ErrorRow());
        return false;
    }
    const TiXmlElement* root = document.FirstChildElement("Elements");
    if (!root) {
        ofLog(OF_ERROR, "Elements file %s has no Elements element; the episode has no elements.", path.c_str());
        return false;
    }

    ElementList::Elements& elements = list.getElements();
    ElementList::Groups& groups = list.getGroups();
    std::set<std::string> groupsWithOrdinaryElements;
    int incomplete = 0;
    int repeated = 0;
    for (const TiXmlElement* entry = root->FirstChildElement("Element"); entry;
         entry = entry->NextSiblingElement("Element")) {
        LogicElementInfo info;
        info.setName(getElementText(entry, ""));
        info.setGroup(getAttrString(entry, "group", ""));
        if (info.getName().empty() || info.getGroup().empty()) {
            ++incomplete;
            continue;
        }
        info.setAdult(readFlag(getAttrString(entry, "adult", "")));
        info.setTags(getAttrString(entry, "tags", ""));
        info.setJsonData(getAttrString(entry, "jsondata", ""));
        info.setQuest(readFlag(getAttrString(entry, "quest", "")));
        info.setConsumable(readFlag(getAttrString(entry, "consumable", "")));
        // Unlike the other flags this one defaults to true and ignores case: an absent attribute
        // or "TRUE" gives true, while "false" or an empty value gives false.
        info.setRequiredForWin(readFlag(toLower(getAttrString(entry, "requiredForWin", "true"))));
        info.setAsLast(readFlag(getAttrString(entry, "remember", "")));

        if (!info.isAdult())
            groupsWithOrdinaryElements.insert(info.getGroup());
        // Copied now because info is moved into the map on the next line and its group may be gone
        // afterwards.
        const std::string group = info.getGroup();
        if (!elements.emplace(info.getName(), std::move(info)).second)
            ++repeated;
        groups.emplace(group, ElementGroupInfo{group, false});
    }
    // A single ordinary element is enough to clear the mark: two adult entries and one ordinary
    // entry in a group give adultOnly false, two adult entries alone give true.
    for (auto& [name, group] : groups)
        group.adultOnly = !groupsWithOrdinaryElements.contains(name);

    if (incomplete > 0 || repeated > 0)
        ofLog(OF_WARNING, "Elements file %s: skipped %d entries without a name or group and %d repeated names.",
              path.c_str(), incomplete, repeated);
    return true;
}
