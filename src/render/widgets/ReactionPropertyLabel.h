#pragma once

#include "render/widgets/Label.h"

#include <string>

// Shows the sum of a reaction property over the reactions made ("ReactionPropertyText").
class ReactionPropertyLabel : public Label {
public:
    using Label::Label;
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    using Label::setProperty;
    void setProperty(const std::string& property) { m_property = property; }

private:
    std::string m_property;
};
