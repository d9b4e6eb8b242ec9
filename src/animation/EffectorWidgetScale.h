#pragma once

#include "animation/EffectorWidget.h"
#include "core/geom/ofRectangle.h"

// Resizes its target about the centre of the rectangle it had at the first apply (the
// transform scale is untouched).
class EffectorWidgetScale : public EffectorWidget {
public:
    EffectorWidgetScale();

    void apply(float value) override;
    bool load(const TiXmlElement* element) override;
    void reverse() override;

    void setFrom(float from) { m_from = from; }
    void setTo(float to) { m_to = to; }

protected:
    float m_from = 1.0f;
    float m_to = 1.0f;
    ofRectangle m_base;
};

// Pulses the target's uniform transform scale: clamp(from + amp * sin(-pi * v), 0, 1).
class EffectorWidgetScaleAmp : public EffectorWidgetScale {
public:
    void apply(float value) override;
    // The common attributes and "amp" only; from and to stay 1.
    bool load(const TiXmlElement* element) override;

    void setAmp(float amp) { m_amp = amp; }

private:
    float m_amp = 0.0f;
};
