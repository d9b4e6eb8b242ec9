#pragma once

#include "core/geom/ofPoint.h"
#include "core/time/ZTime.h"
#include "render/widgets/Widget.h"

#include <memory>
#include <string>

// The bobbing arrow of the tutorials ("TutorialArrow"): it swings in a sine wave around its
// anchor plus an offset and carries a "text" label. Both position setters move the anchor;
// the swing itself goes through the plain widget setter.
class TutorialArrow : public Widget {
public:
    static constexpr float kDefaultAmplitude = 3.0f;

    TutorialArrow();
    explicit TutorialArrow(const std::string& name);
    ~TutorialArrow() override;

    // Reads "speed" ("%f %f %f", missing numbers 0), "amp" and "text" after the widget
    // attributes; the anchor becomes the position read. A file read into a used arrow
    // replaces the children of the previous one.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Starts the swing at a random phase.
    void onShow() override;
    void update(const ZTime& dt) override;
    void setPosition(float x, float y) override;
    void setPosition(const ofPoint& point) override;

    // Label::setText on the descendant "text" when it is a label.
    virtual void setText(bool isKey, const std::string& text);

    const ofPoint& getAnchor() const { return m_anchor; }
    const ofPoint& getSpeed() const { return m_speed; }
    float getAmplitude() const { return m_amplitude; }
    const ofPoint& getOffset() const { return m_offset; }
    void setOffset(const ofPoint& offset) { m_offset = offset; }
    const ZTime& getElapsed() const { return m_elapsed; }

    // Expires when the arrow is destroyed, so holders that do not own it can tell.
    std::weak_ptr<const int> lifeToken() const { return m_life; }

private:
    ofPoint m_anchor{0.0f, 0.0f, 0.0f};
    ofPoint m_speed{1.0f, 0.0f, 0.0f};
    ofPoint m_offset{0.0f, 0.0f, 0.0f};
    float m_amplitude = kDefaultAmplitude;
    ZTime m_elapsed;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};
