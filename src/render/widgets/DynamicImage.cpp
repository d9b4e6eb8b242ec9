/*
 * Chooses the picture path from the current game's properties each time resources load, then lets
 * ZImage load it.
 */
#include "render/widgets/DynamicImage.h"

#include "core/text/StringStringProperty.h"
#include "render/widgets/PictureServices.h"

#include <tinyxml.h>

void DynamicImage::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ZImage::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // The layout's path is kept apart because onLoadResources overwrites the image path; without
    // the copy, one game's picture would become the default for the next.
    m_defaultPath = getImagePath();
    if (const char* property = element->Attribute("property"))
        m_propertyName = property;
}

void DynamicImage::onLoadResources(bool async)
{
    std::string path = m_defaultPath;
    if (!m_propertyName.empty()) {
        if (const StringStringProperty* game = pictureServices().getCurrentGameProperties())
            path = game->getString(m_propertyName, m_defaultPath);
    }
    setImagePath(path);
    ZImage::onLoadResources(async);
}
