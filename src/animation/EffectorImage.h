#pragma once

#include "animation/Effector.h"
#include "core/geom/ofPoint.h"
#include "render/widgets/WidgetRef.h"

class ScalingImage;
class Widget;

// Endless motion of a picture, built in code and ended by its owner. Each holds its
// widget (not owned) and stops once that widget is destroyed.
class EffectorImage : public Effector {
public:
    explicit EffectorImage(Widget* widget) : m_widget(widget) { }
    Widget* getWidget() const { return m_widget.get(); }

protected:
    // The widget, or null after setting the finished flag when it has gone.
    Widget* liveWidget();

private:
    WidgetRef m_widget;
};

// speed degrees per second, whatever the frame rate.
class EffectorImageRotateSpeed : public EffectorImage {
public:
    EffectorImageRotateSpeed(Widget* image, float speed) : EffectorImage(image), m_speed(speed) { }
    void update(const ZTime& dt) override;

private:
    float m_speed;
};

// Swings about the rotation the widget had when first visible: base + amp * sin(speed * pi * t).
class EffectorImageRotateSin : public Effector {
public:
    EffectorImageRotateSin(Widget* image, const ofPoint& pivot, float speed, float amp);
    void update(const ZTime& dt) override;

private:
    WidgetRef m_widget;
    ofPoint m_pivot;
    float m_speed;
    float m_amp;
    float m_base = 0.0f;
    bool m_baseTaken = false;
};

// Moves by velocity (virtual units per second).
class EffectorImageMoveSpeed : public EffectorImage {
public:
    EffectorImageMoveSpeed(Widget* widget, const ofPoint& velocity) : EffectorImage(widget), m_velocity(velocity) { }
    void update(const ZTime& dt) override;

private:
    ofPoint m_velocity;
};

// Grows the uniform scale by speed texture pixels per second; the width of the picture's
// texture is read once, here (without a picture it does not grow).
class EffectorImageScaleSpeed : public EffectorImage {
public:
    EffectorImageScaleSpeed(Widget* image, ScalingImage* picture, float speed);
    void update(const ZTime& dt) override;
    float getRate() const { return m_rate; }

private:
    float m_rate = 0.0f;
};

// Uniform scale 1 + amp * sin(speed * pi * t).
class EffectorImageScaleSin : public EffectorImage {
public:
    EffectorImageScaleSin(Widget* widget, float speed, float amp)
        : EffectorImage(widget), m_speed(speed), m_amp(amp) { }
    void update(const ZTime& dt) override;

private:
    float m_speed;
    float m_amp;
};
