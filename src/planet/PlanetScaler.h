#pragma once

#include "planet/PlanetControllerComponent.h"

// The planet's zoom: a level in [-1, 1] mapped to a scale (0.75 at -1, 1 at 0, maxScale at
// 1), set at once or eased over a duration.
class PlanetScaler : public PlanetControllerComponent {
public:
    static constexpr float kDefaultMaxScale = 1.75f;

    void update(const ZTime& elapsed) override;
    bool isActive() const override { return m_level != m_targetLevel; }

    // Seconds; 0 applies the level at once. Levels outside [-1, 1] are clamped.
    void setZoom(float duration, float level);
    void zoomBy(float duration, float delta) { setZoom(duration, m_targetLevel + delta); }
    float levelToScale(float level) const;
    // Clamps the level, scales the widget and lets the mover settle.
    void apply();

    void setMaxScale(float scale) { m_maxScale = scale; }
    float getMaxScale() const { return m_maxScale; }
    float getLevel() const { return m_level; }
    float getTargetLevel() const { return m_targetLevel; }

private:
    void scaleWidget(float scale);

    float m_maxScale = kDefaultMaxScale;
    float m_level = 0.0f;
    float m_targetLevel = 0.0f;
    float m_speed = 0.0f;
    float m_startScale = 1.0f;
    float m_endScale = 1.0f;
    ZTime m_elapsed;
    ZTime m_duration;
};
