#pragma once

#include "animation/EffectorWidget.h"
#include "animation/ofxMSASpline2D.h"
#include "core/geom/ofPoint.h"
#include "core/geom/ofRectangle.h"

#include <memory>
#include <string>
#include <vector>

// Moves its target along a line. The mode letters, resolved against the target's position
// on the first apply after construction or reset: without "f" the start is the position,
// without "t" the end is; "o" makes the end an offset from the start; "x" and "y" keep the
// other coordinate at the position's.
class EffectorWidgetMove : public EffectorWidget {
public:
    EffectorWidgetMove();

    void apply(float value) override;
    void reset() override;
    bool load(const TiXmlElement* element) override;
    void reverse() override;

    void setFrom(const ofPoint& from) { m_from = from; }
    void setTo(const ofPoint& to) { m_to = to; }
    const ofPoint& getFrom() const { return m_from; }
    const ofPoint& getTo() const { return m_to; }
    void setMode(const std::string& mode) { m_mode = mode; }

    static EffectorWidgetMove* createMoveTo(Widget* widget, const ofPoint& point, EasingFunction easing,
                                            float delaySeconds, float durationSeconds);
    static EffectorWidgetMove* createMoveBy(Widget* widget, const ofPoint& offset, EasingFunction easing,
                                            float delaySeconds, float durationSeconds);

protected:
    ofPoint m_from;
    ofPoint m_to;
    std::string m_mode = "ft";
    bool m_resolvePending = true;
};

// Movers from just beyond a screen edge to the target's place; computed in setTarget.
class EffectorWidgetMoveLeft : public EffectorWidgetMove {
public:
    void setTarget(Widget* target) override;
};

class EffectorWidgetMoveTop : public EffectorWidgetMove {
public:
    void setTarget(Widget* target) override;
};

class EffectorWidgetMoveBottom : public EffectorWidgetMove {
public:
    void setTarget(Widget* target) override;
};

// Interpolates the target's rectangle.
class EffectorWidgetRectangle : public EffectorWidget {
public:
    EffectorWidgetRectangle();

    void apply(float value) override;
    void reverse() override;

    void setFrom(const ofRectangle& from) { m_from = from; }
    void setTo(const ofRectangle& to) { m_to = to; }

private:
    ofRectangle m_from;
    ofRectangle m_to;
};

// Moves the target along a spline through its control points; ends when the eased value
// reaches 1.
class EffectorWidgetSplineMove : public EffectorWidget {
public:
    EffectorWidgetSplineMove();
    ~EffectorWidgetSplineMove() override;

    void apply(float value) override;

    std::vector<ofPoint>& getPoints() { return m_points; }

private:
    std::vector<ofPoint> m_points;
    std::unique_ptr<ofxMSASpline2D> m_spline;
};
