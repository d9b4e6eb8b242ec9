/*
 * Reads one catalogue entry into fields that have no setters here, then splits its element list at
 * commas and loads its share data. Saving writes the id alone, which is enough to find the entry
 * again.
 */
#include "artifacts/ArtifactInfo.h"

#include "core/text/NumberReader.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

namespace {

std::string childText(const TiXmlElement& element, const char* name)
{
    return getElementText(element.FirstChildElement(name), "");
}

std::int32_t readSortIndex(const TiXmlElement& element, const std::string& id)
{
    const TiXmlElement* sort = element.FirstChildElement("SortIndex");
    // GetText() is null for an element without text, so an empty SortIndex gives 0 just like a
    // missing one.
    if (sort == nullptr || sort->GetText() == nullptr)
        return 0;
    const std::string item = "SortIndex of " + id;
    return readNumberOr<std::int32_t>(sort->GetText(), 0, {xmlFileName(&element), item});
}

} // namespace

// The BaseInfo base is built before the members, so getId() is already valid when the sort index
// is read.
ArtifactInfo::ArtifactInfo(const TiXmlElement& element)
    : BaseInfo(getAttrString(&element, "id", ""), childText(element, "Name"), childText(element, "Desc")),
      m_closeImg(childText(element, "CloseImg")),
      m_openImg(childText(element, "OpenImg")),
      m_comingSoonImg(childText(element, "ComingSoonImage")),
      m_enigma(childText(element, "Enigma")),
      m_sortIndex(readSortIndex(element, getId()))
{
    splitString(m_elements, childText(element, "Elements"), ",", true);
    loadShare(element.FirstChildElement("Share"));
}

void ArtifactInfo::save(TiXmlElement* element)
{
    if (element != nullptr)
        element->SetAttribute("id", getId());
}

void ArtifactInfo::share(const std::string& network, SocialCallback callback) const
{
    // The qualifier is needed: this two-argument share hides the base's three-argument one.
    ShareDataContainer::share(network, getName(), std::move(callback));
}
