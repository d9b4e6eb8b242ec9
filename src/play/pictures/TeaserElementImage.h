#pragma once

#include "play/pictures/ElementImage.h"

#include <string>

// An element picture of the intro screen ("TeaserElementImage"): its element comes from the
// layout's "element" attribute; it draws like any element picture.
class TeaserElementImage : public ElementImage {
public:
    TeaserElementImage() = default;
    ~TeaserElementImage() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
};
