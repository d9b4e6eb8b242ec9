#pragma once

#include "core/time/ZTime.h"
#include "render/widgets/Label.h"

// A cutscene caption ("TeaserTextAlpha") that fades from one alpha to another whenever its
// text changes, and sways sideways about its place.
class TeaserTextAlpha : public Label {
public:
    TeaserTextAlpha() = default;
    ~TeaserTextAlpha() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void setText(bool isKey, const std::string& text) override;
    void update(const ZTime& dt) override;

private:
    void place();

    ZTime m_duration;
    float m_from = 0.0f;
    float m_to = 1.0f;
    ZTime m_clock;
    float m_speed = 0.5f;
    float m_amplitude = 0.0f;
    float m_baseX = 0.0f;
    bool m_started = false;
};
