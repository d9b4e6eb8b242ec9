/*
 * Keeps the progress of one artifact as four flags and derives from them whether it may be opened
 * and which picture it shows. Availability is recomputed from the opened element names passed in,
 * while the other flags change through explicit calls or load. Both pictures are looked up by name
 * when image() asks for them.
 */
#include "artifacts/Artifact.h"

#include "core/text/XmlReaders.h"
#include "screens/ScreenServices.h"

#include <tinyxml.h>

#include <algorithm>

namespace {

// The order ties save and load together: save pairs entry i with flag i, load reads by fixed
// index. A new state must be added at the same position in all three places.
constexpr const char* kStateNames[] = {"Opened", "Available", "OldAvailable", "NotificationCompl"};

bool readFlag(const TiXmlElement* element, const char* name)
{
    return getElementTextInt(element->FirstChildElement(name), 0) != 0;
}

} // namespace

ScalingImage* Artifact::ResourceImg::get(const std::string& name)
{
    // The first non-empty name sticks, and later calls with another name still get the first
    // picture. An empty name leaves the choice open.
    if (m_name.empty())
        m_name = name;
    if (m_name.empty())
        return nullptr;
    m_image = screenServices().getImage(m_name);
    return m_image;
}

Artifact::Artifact(const TiXmlElement& element) : ArtifactInfo(element), m_isPromo(getId() == kPromoId)
{
}

void Artifact::save(TiXmlElement* element)
{
    ArtifactInfo::save(element);
    if (element == nullptr)
        return;
    const bool flags[] = {m_opened, m_available, m_oldAvailable, m_notificationCompl};
    for (std::size_t i = 0; i < std::size(flags); ++i)
        addXmlTextInt(addXmlElement(element, kStateNames[i]), flags[i] ? 1 : 0);
}

void Artifact::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    m_opened = readFlag(element, kStateNames[0]);
    m_available = readFlag(element, kStateNames[1]);
    m_oldAvailable = readFlag(element, kStateNames[2]);
    m_notificationCompl = readFlag(element, kStateNames[3]);
}

void Artifact::updateAvailability(const std::set<std::string>& openedNames)
{
    // Assumed available until an element is missing, so an artifact listing no elements is
    // available too. With A and B listed and only A opened, B turns it false.
    m_available = true;
    if (m_opened)
        return;
    for (const std::string& name : getElements()) {
        if (!openedNames.contains(name)) {
            m_available = false;
            return;
        }
    }
}

bool Artifact::open(bool force)
{
    // With force, opening an already opened artifact also answers true.
    if (!force && (m_isPromo || !m_available || m_opened))
        return false;
    m_opened = true;
    return true;
}

bool Artifact::matches(const std::vector<std::string>& names) const
{
    const std::vector<std::string>& elements = getElements();
    if (elements.empty() || names.size() != elements.size())
        return false;
    // Names are crossed off a copy so that repeats count. Listed A, A, B against placed A, B, B:
    // the first two find partners, the second B finds none, and the match fails.
    std::vector<std::string> left = elements;
    for (const std::string& name : names) {
        const auto partner = std::find(left.begin(), left.end(), name);
        if (partner == left.end())
            return false;
        left.erase(partner);
    }
    return true;
}

ScalingImage* Artifact::image()
{
    if (m_isPromo)
        return nullptr;
    if (m_opened)
        return m_openPicture.get(getOpenImg());
    if (m_available)
        return m_closedPicture.get(getCloseImg());
    return nullptr;
}
