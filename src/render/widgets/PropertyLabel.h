#pragma once

#include "render/widgets/Label.h"

#include <string>

// Shows a property inherited from the widget tree ("PropertyText"): a "text" of "$name"
// is bound to the property "name".
class PropertyLabel : public Label {
public:
    using Label::Label;
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    const std::string& getBinding() const { return m_binding; }

private:
    std::string m_binding;
};
