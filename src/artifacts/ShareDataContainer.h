#pragma once

#include "online/ShareInfo.h"

#include <map>
#include <string>

class TiXmlElement;

// The sharing texts of a catalogue record, one entry per network (lower-case name): the text
// and the picture are printf formats from data, filled through the checked formatter.
class ShareDataContainer {
public:
    struct Entry {
        // Text key; its one %s is the record's name.
        std::string desc;
        // Picture URL; its one %s is the short game id.
        std::string pic;
        std::string link;
    };

    virtual ~ShareDataContainer() = default;

    // Reads the children of a "Share" element; an entry without Desc is left out, a later
    // entry of the same network replaces the earlier one, an empty Link is the share-post URL.
    void loadShare(const TiXmlElement* share);
    // The entry of the network (any case), else the first one by name; null when there is none.
    const Entry* findEntry(const std::string& network) const;
    // Hands the record's share to the social helper; nothing without entries.
    void share(const std::string& network, const std::string& nameKey, SocialCallback callback) const;

    const std::map<std::string, Entry>& entries() const { return m_entries; }

private:
    std::map<std::string, Entry> m_entries;
};
