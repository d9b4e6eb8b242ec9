#pragma once

#include "core/geom/ofPoint.h"
#include "core/time/ZTime.h"
#include "render/widgets/Widget.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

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

    // Label::setText on the descendant "text" when it is a label. The bubble goes back to
    // where its file put it, and grows away from the arrow when the text needs more lines.
    virtual void setText(bool isKey, const std::string& text);

    // The bubble ("bubble" and "text") in the arrow's coordinates; empty without one.
    ofRectangle bubbleRect();
    // Moves the bubble and its text by the distance.
    void moveBubble(const ofPoint& by);
    // Puts the bubble on the other side of the arrow's tip, up or down.
    void mirrorBubble();
    // The height the text needs, as the label wraps it; 0 without a label or a font.
    float textHeight();

    const ofPoint& getAnchor() const { return m_anchor; }
    const ofPoint& getSpeed() const { return m_speed; }
    float getAmplitude() const { return m_amplitude; }
    const ofPoint& getOffset() const { return m_offset; }
    void setOffset(const ofPoint& offset) { m_offset = offset; }
    const ZTime& getElapsed() const { return m_elapsed; }

    // Expires when the arrow is destroyed, so holders that do not own it can tell.
    std::weak_ptr<const int> lifeToken() const { return m_life; }

private:
    void restoreBubble();
    void growBubbleToText();

    // The bubble's parts by name, as the file placed them.
    std::vector<std::pair<std::string, ofRectangle>> m_bubbleHome;
    ofPoint m_anchor{0.0f, 0.0f, 0.0f};
    ofPoint m_speed{1.0f, 0.0f, 0.0f};
    ofPoint m_offset{0.0f, 0.0f, 0.0f};
    float m_amplitude = kDefaultAmplitude;
    ZTime m_elapsed;
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};
