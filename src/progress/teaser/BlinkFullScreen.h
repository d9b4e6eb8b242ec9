#pragma once

#include "core/time/ZTime.h"
#include "render/widgets/Widget.h"

// A white flash over the whole screen ("BlinkFullScreen") that fades out within `time` after
// it is made visible; it starts hidden.
class BlinkFullScreen : public Widget {
public:
    BlinkFullScreen() = default;
    ~BlinkFullScreen() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Made visible, the flash starts again at full strength.
    void setVisible(bool visible) override;
    void update(const ZTime& dt) override;
    void drawContent() override;

    // 255 at the start of the flash, 0 once it is over.
    int currentAlpha() const;
    ZTime getTime() const { return m_time; }

private:
    ZTime m_remaining;
    ZTime m_time;
};
