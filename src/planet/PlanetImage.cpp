/*
 * Copies a layer picture and keeps its colour as text in a property.
 */
#include "planet/PlanetImage.h"

#include <string>

std::unique_ptr<Widget> PlanetImage::clone(const std::string& name) const
{
    auto copy = std::make_unique<PlanetImage>(name);
    copy->setImagePath(getImagePath());
    return copy;
}

void PlanetImage::storeColor()
{
    // Written as a signed number to match getInt on reading: 0x80FFFFFF is stored as -2130706433
    // and casts back unchanged.
    setProperty(kColorProperty, std::to_string(static_cast<std::int32_t>(getColor())));
}

std::uint32_t planetStoredColor(const Widget& picture, std::uint32_t fallback)
{
    return static_cast<std::uint32_t>(picture.getInt(PlanetImage::kColorProperty, static_cast<std::int32_t>(fallback)));
}
