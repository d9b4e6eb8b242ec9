#pragma once

#include "animation/EffectorWidget.h"

// Shows or hides its target once the delay has passed; finishes at once.
class EffectorWidgetSetVisible : public EffectorWidget {
public:
    explicit EffectorWidgetSetVisible(bool visible = true) : m_visible(visible) { }

    void apply(float value) override;
    bool load(const TiXmlElement* element) override;

private:
    bool m_visible;
};

// Fades its target's alpha from one value to another.
class EffectorWidgetAlpha : public EffectorWidget {
public:
    EffectorWidgetAlpha() = default;
    EffectorWidgetAlpha(Widget* target, float delaySeconds, float durationSeconds, float from, float to);

    void apply(float value) override;
    bool load(const TiXmlElement* element) override;
    void reverse() override;

    void setFrom(float from) { m_from = from; }
    void setTo(float to) { m_to = to; }
    float getFrom() const { return m_from; }
    float getTo() const { return m_to; }

protected:
    float m_from = 0.0f;
    float m_to = 1.0f;
};

// A dip of depth amp in the middle of the run, then the end value.
class EffectorWidgetAlphaAmp : public EffectorWidgetAlpha {
public:
    void apply(float value) override;
    bool load(const TiXmlElement* element) override;

    void setAmp(float amp) { m_amp = amp; }

private:
    float m_amp = 0.0f;
};
