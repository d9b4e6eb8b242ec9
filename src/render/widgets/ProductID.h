#pragma once

#include "render/widgets/Label.h"
#include "render/widgets/Widget.h"

#include <string>

class Device;

// Fills its "value" label with one line that identifies the build and the device.
class ProductID : public Widget {
public:
    using Widget::Widget;
    void onShow() override;
    // Version, revision, game type, short game id with its variant, platform, store and
    // device id, joined by "/".
    static std::string buildIdText(Device& device);
};

// A label that shows the application version.
class VersionWidget : public Label {
public:
    using Label::Label;
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
};
