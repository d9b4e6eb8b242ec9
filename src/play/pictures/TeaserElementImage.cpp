/*
 * Loads the common widget attributes, then the element name, keeping the current name when the
 * attribute is absent.
 */
#include "play/pictures/TeaserElementImage.h"

#include "core/text/XmlReaders.h"

void TeaserElementImage::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element != nullptr)
        setElementName(getAttrString(element, "element", getElementName()));
}
