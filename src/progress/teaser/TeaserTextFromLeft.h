#pragma once

#include "core/time/ZTime.h"
#include "render/widgets/Label.h"

// A cutscene caption ("TeaserTextFromLeft") that slides in from one screen width to the left
// whenever its text changes, then sways sideways about its place.
class TeaserTextFromLeft : public Label {
public:
    TeaserTextFromLeft() = default;
    ~TeaserTextFromLeft() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void setText(bool isKey, const std::string& text) override;
    void update(const ZTime& dt) override;

private:
    void place();

    ZTime m_clock;
    ZTime m_moveTime = ZTime::fromSeconds(0.5);
    float m_speed = 0.5f;
    float m_amplitude = 5.0f;
    float m_baseX = 0.0f;
    bool m_started = false;
};
