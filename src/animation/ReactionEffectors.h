#pragma once

#include "animation/Effector.h"
#include "animation/ofxMSASpline2D.h"
#include "core/geom/ofRectangle.h"

class Widget;

// Flies two element pictures along curved paths through a random point of the target
// area to its centre; either picture may be null.
class ElementsReactionEffector : public Effector {
public:
    ElementsReactionEffector(ZTime delay, ZTime duration, Widget* first, Widget* second, const ofRectangle& target);

    void apply(float value) override;
    // Draws the two pictures' own content where the owner draws the effector.
    void draw() override;

    const ofxMSASpline2D& firstPath() const { return m_firstPath; }
    const ofxMSASpline2D& secondPath() const { return m_secondPath; }

private:
    Widget* m_first;
    Widget* m_second;
    ofxMSASpline2D m_firstPath;
    ofxMSASpline2D m_secondPath;
};

// A white flash over the whole usable screen that fades out over its duration.
class FlashEffector : public Effector {
public:
    explicit FlashEffector(ZTime duration);

    void apply(float value) override;
    void draw() override;

    float getValue() const { return m_value; }
    const ofRectangle& getArea() const { return m_area; }

private:
    float m_value = 0.0f;
    ofRectangle m_area{-1.0f, -1.0f, -1.0f, -1.0f};
};
