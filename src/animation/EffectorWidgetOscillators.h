#pragma once

#include "animation/EffectorWidget.h"
#include "core/geom/ofPoint.h"

// Swings its target about the position it had at the first update: speed counts half
// periods per second, the limit (when above 0) half periods before it stops at the origin.
class EffectorWidgetMoveSin : public EffectorWidget {
public:
    EffectorWidgetMoveSin();
    EffectorWidgetMoveSin(Widget* target, const ofPoint& speed, const ofPoint& amp, const ofPoint& limit);

    void update(const ZTime& dt) override;
    bool load(const TiXmlElement* element) override;

private:
    ofPoint m_speed;
    ofPoint m_amp;
    ofPoint m_origin{-1.0f, -1.0f, -1.0f};
    ofPoint m_limit;
};

// Turns its target to base + amp * sin(pi * speed * t + phase) degrees; never ends.
class EffectorWidgetRotateSin : public EffectorWidget {
public:
    void update(const ZTime& dt) override;
    bool load(const TiXmlElement* element) override;

    void setValues(float speed, float amp, float baseAngle, float phase)
    {
        m_speed = speed;
        m_amp = amp;
        m_base = baseAngle;
        m_phase = phase;
    }

private:
    float m_speed = 0.0f;
    float m_amp = 0.0f;
    float m_base = 0.0f;
    float m_phase = 0.0f;
};
