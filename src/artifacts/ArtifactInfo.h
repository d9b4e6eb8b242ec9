#pragma once

#include "artifacts/ShareDataContainer.h"
#include "progress/BaseInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

// The catalogue side of one artifact, as "data/artifacts.xml" defines it: the elements it is
// made of, its pictures, its riddle and its place in the artifacts menu.
class ArtifactInfo : public BaseInfo, public ShareDataContainer {
public:
    // Reads an "Artifact" element; absent texts are empty, an absent SortIndex is 0.
    explicit ArtifactInfo(const TiXmlElement& element);

    // Writes the attribute "id".
    void save(TiXmlElement* element) override;
    // The catalogue is not read from a save.
    void load(const TiXmlElement* element) override { }

    const std::vector<std::string>& getElements() const { return m_elements; }
    const std::string& getCloseImg() const { return m_closeImg; }
    const std::string& getOpenImg() const { return m_openImg; }
    const std::string& getComingSoonImage() const { return m_comingSoonImg; }
    const std::string& getEnigma() const { return m_enigma; }
    std::int32_t getSortIndex() const { return m_sortIndex; }
    // The artifact's share to the network, with its name in the text.
    void share(const std::string& network, SocialCallback callback) const;

private:
    std::vector<std::string> m_elements;
    std::string m_closeImg;
    std::string m_openImg;
    std::string m_comingSoonImg;
    std::string m_enigma;
    std::int32_t m_sortIndex = 0;
};
