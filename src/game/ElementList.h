#pragma once

#include "game/ElementGroupInfo.h"
#include "game/LogicElementInfo.h"

#include <map>
#include <string>

// The element definitions of one episode and the groups they fall into, both keyed
// by name in byte-wise order.
class ElementList {
public:
    using Elements = std::map<std::string, LogicElementInfo>;
    using Groups = std::map<std::string, ElementGroupInfo>;

    Elements& getElements() { return m_elements; }
    const Elements& getElements() const { return m_elements; }
    Groups& getGroups() { return m_groups; }
    const Groups& getGroups() const { return m_groups; }

    // The record in the map, or null.
    LogicElementInfo* findElement(const std::string& name);
    const LogicElementInfo* findElement(const std::string& name) const;
    const ElementGroupInfo* findGroup(const std::string& name) const;

    void clear();

private:
    Elements m_elements;
    Groups m_groups;
};

// Replaces the list's contents with the elements file at `path` (a resource path). A
// missing or broken file leaves the list empty and logs why; returns whether it read.
bool loadElements(ElementList& list, const std::string& path);
