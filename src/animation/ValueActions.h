#pragma once

#include "animation/Action.h"
#include "animation/ofxMSASpline2D.h"
#include "core/geom/ofPoint.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Only takes time: "range" a b (a >= 0) draws the duration between 0 and |b| seconds.
class ActionWait : public Action {
public:
    void apply(float value) override;
    bool load(const TiXmlElement* element) override;
};

// Turns its target between two angles. Mode letters: without "f" the start is the
// target's rotation, without "t" the end is (each moved by a whole turn so the turn is
// the short way); "o" makes the end an offset from the start.
class ActionRotate : public ActionTarget<Widget> {
public:
    void apply(float value) override;
    void reset() override;
    bool load(const TiXmlElement* element) override;

    void setAngles(float from, float to)
    {
        m_start = from;
        m_end = to;
    }
    void setMode(const std::string& mode) { m_mode = mode; }

private:
    float m_start = 0.0f;
    float m_end = 0.0f;
    std::string m_mode = "ft";
    bool m_needsStart = true;
};

// Turns its target by an angle from the rotation it has when it starts.
class ActionRotateBy : public ActionTarget<Widget> {
public:
    void apply(float value) override;
    void reset() override;
    bool load(const TiXmlElement* element) override;

    void setTurn(float degrees) { m_turn = degrees; }

private:
    float m_start = 0.0f;
    float m_turn = 0.0f;
    bool m_needsStart = true;
};

// Scales its target's transform on x and y; mode letters as for the move effector.
class ActionScale : public ActionTarget<Widget> {
public:
    void apply(float value) override;
    void reset() override;
    bool load(const TiXmlElement* element) override;
    void reverse() override;

    void setFrom(float value) { m_from = ofPoint(value, value, value); }
    void setTo(float value) { m_to = ofPoint(value, value, value); }
    void setMode(const std::string& mode) { m_mode = mode; }
    const ofPoint& getFrom() const { return m_from; }
    const ofPoint& getTo() const { return m_to; }

protected:
    ofPoint m_from{1.0f, 1.0f, 0.0f};
    ofPoint m_to{1.0f, 1.0f, 0.0f};
    std::string m_mode = "ft";
    bool m_needsStart = true;
};

// Sets the press scale of a widget when it is a button (the button multiplies it into its
// scale while drawing) and answers true; false for any other widget. Installed by the
// button's owner: the button class sits below this library and cannot name it.
using ButtonPressScaleSetter = bool (*)(Widget* widget, const ofPoint& scale);
void setButtonPressScaleSetter(ButtonPressScaleSetter setter);

// Sets a button's press scale from start to end; other targets are left alone.
class ActionButtonScale : public ActionScale {
public:
    void apply(float value) override;
};

// Blends its target's colour channel by channel.
class ActionColor : public ActionTarget<IColor> {
public:
    void apply(float value) override;
    bool load(const TiXmlElement* element) override;

    void setFrom(std::uint32_t color) { m_from = color; }
    void setTo(std::uint32_t color) { m_to = color; }

private:
    std::uint32_t m_from = 0xffffffffu;
    std::uint32_t m_to = 0xffffffffu;
};

// Moves its target along a spline through the "Point" children; with "center" the
// target's centre follows the curve. Ends when the eased value reaches 1.
class ActionMoveSpline : public Action {
public:
    ActionMoveSpline();
    ~ActionMoveSpline() override;

    void apply(float value) override;
    bool load(const TiXmlElement* element) override;

    std::vector<ofPoint>& getPoints() { return m_points; }
    void setCenter(bool center) { m_center = center; }

private:
    std::vector<ofPoint> m_points;
    std::unique_ptr<ofxMSASpline2D> m_spline;
    bool m_center = false;
};
