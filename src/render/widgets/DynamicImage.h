#pragma once

#include "render/widgets/ZImage.h"

#include <string>

// A picture whose path is a property of the current game, with the "image" of the layout
// as the default. One layout thus shows a different picture for each game.
class DynamicImage : public ZImage {
public:
    using ZImage::ZImage;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Without a current game, or when the game lacks the property, the default path.
    void onLoadResources(bool async) override;

    void setPropertyName(const std::string& name) { m_propertyName = name; }
    const std::string& getPropertyName() const { return m_propertyName; }
    void setDefaultPath(const std::string& path) { m_defaultPath = path; }
    const std::string& getDefaultPath() const { return m_defaultPath; }

private:
    std::string m_propertyName;
    std::string m_defaultPath;
};
