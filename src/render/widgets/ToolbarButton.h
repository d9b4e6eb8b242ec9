#pragma once

#include "core/time/ZTime.h"
#include "render/widgets/ZButton.h"

#include <string>

class ScalingImage;

// A button with a highlight picture under it while pressed and for 0.3 s after a tap
// ("ToolbarButton").
class ToolbarButton : public ZButton {
public:
    using ZButton::ZButton;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void update(const ZTime& dt) override;
    void drawContent() override;
    void touchUp(const ofPoint& point) override;
    void onLoadResources(bool async) override;
    void onUnloadResources() override;

    const std::string& getTapImagePath() const { return m_tapImagePath; }
    ZTime getHighlightLeft() const { return m_highlightLeft; }
    // The highlight is drawn now.
    bool isHighlighted() const;

private:
    std::string m_tapImagePath = "/toolbar/tap.png";
    ScalingImage* m_tapImage = nullptr;
    ZTime m_highlightLeft;
};
