/*
 * Fills labels with build and device details read from the Device singleton. ProductID looks up
 * its child label at each show, while VersionWidget sets its own text during loading. Without a
 * device both leave the text alone.
 */
#include "render/widgets/ProductID.h"

#include "core/device/Device.h"
#include "core/text/XmlReaders.h"
#include "render/widgets/Anchor.h"

#include <tinyxml.h>

std::string ProductID::buildIdText(Device& device)
{
    return device.getVersion() + "/" + device.getRevision() + "/" + device.getGameTypeName() + "/" +
           device.getShortGameID() + device.getShortGameVariant() + "/" + device.getPlatform() + "/" +
           device.getStore() + "/" + device.getUDID();
}

void ProductID::onShow()
{
    Widget::onShow();
    // A child named "value" that is not a Label gives null here and is skipped.
    auto* label = dynamic_cast<Label*>(findChild("value", true));
    Device* device = Device::instance();
    if (label != nullptr && device != nullptr)
        label->setText(false, buildIdText(*device));
}

void VersionWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Label::loadFromXml(basePath, element);
    // Comes after the base class has loaded, so the version replaces a "text" given in the layout.
    if (Device* device = Device::instance())
        setText(false, device->getVersion());
    if (element != nullptr && element->Attribute("screen_align") != nullptr)
        setAlign(parseAnchor(element->Attribute("screen_align")));
}
