#pragma once

#include "play/pictures/ElementImage.h"

#include <string>

// The element picture that layouts place ("ElementWidget"): its element, state and caption
// switch come from attributes, and a message queue may supply the element when it is shown.
class ElementWidget : public ElementImage {
public:
    ElementWidget() = default;
    ~ElementWidget() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    // Stores the name only, as assignElementName does.
    void setElementName(const std::string& name) override;
    // Only while the layout's caption switch is on.
    void drawName() override;

    bool isCaptionOn() const { return m_captionOn; }
    const std::string& getQueueKey() const { return m_queueKey; }

    // The state a "frame" attribute names: "solid", "noPair", "final", "ghost",
    // "transparency"; None for any other text.
    static ElementImageState stateFromFrameName(const std::string& name);

private:
    bool m_captionOn = true;
    std::string m_queueKey;
};
