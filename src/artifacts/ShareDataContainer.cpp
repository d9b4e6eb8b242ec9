/*
 * Turns per-network sharing records into ready posts. loadShare fills a map keyed by lower-case
 * network name, findEntry picks a record from it, and share translates and formats that record
 * before passing it to the social helper. Lookups fall back to another network's entry, so sharing
 * does nothing only when the map is empty.
 */
#include "artifacts/ShareDataContainer.h"

#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "online/SocialShareHelper.h"
#include "online/UrlTable.h"

#include <tinyxml.h>

namespace {

std::string childText(const TiXmlElement* element, const char* name)
{
    return getElementText(element->FirstChildElement(name), "");
}

} // namespace

void ShareDataContainer::loadShare(const TiXmlElement* share)
{
    if (share == nullptr)
        return;
    for (const TiXmlElement* network = share->FirstChildElement(); network != nullptr;
         network = network->NextSiblingElement()) {
        Entry entry{childText(network, "Desc"), childText(network, "Pic"), childText(network, "Link")};
        if (entry.desc.empty())
            continue;
        if (entry.link.empty())
            entry.link = buildSharePostUrl();
        // The key is lowered here and again in findEntry, so the two must change together.
        m_entries[toLower(network->ValueStr())] = std::move(entry);
    }
}

const ShareDataContainer::Entry* ShareDataContainer::findEntry(const std::string& network) const
{
    // Guards the fallback below, since begin() of an empty map must not be dereferenced.
    if (m_entries.empty())
        return nullptr;
    const auto found = m_entries.find(toLower(network));
    // With entries "a" and "b", a search for "C" gives the entry of "a", the first in key order.
    return found != m_entries.end() ? &found->second : &m_entries.begin()->second;
}

void ShareDataContainer::share(const std::string& network, const std::string& nameKey, SocialCallback callback) const
{
    const Entry* entry = findEntry(network);
    if (entry == nullptr)
        return;
    // Both formats come from data: the checked formatter takes only what fits.
    const std::string format = Localization::translate(entry->desc);
    const std::string text = ofFormatStringChecked(format.c_str(), Localization::translate(nameKey));
    Device* device = Device::instance();
    const std::string gameId = device != nullptr ? device->getShortGameID() : std::string();
    const std::string picture = ofFormatStringChecked(entry->pic.c_str(), gameId);
    // The requested network is passed on as the caller wrote it, even when the entry came from the
    // fallback.
    SocialShareHelper::instance().perform(ShareInfo(network, text, picture, entry->link), std::move(callback));
}
