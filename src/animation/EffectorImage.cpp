/*
 * Turns elapsed time into the rotation, position or scale of one widget. The speed classes add a
 * step for dt to the widget's present value and do not call Effector::update; the sine classes do
 * call it and work out an absolute value from the active time. A widget reported as lost sets the
 * finished flag.
 */
#include "animation/EffectorImage.h"

#include "core/text/OfUtils.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Widget.h"

#include <cmath>
#include <numbers>

Widget* EffectorImage::liveWidget()
{
    // Null without being lost returns null and leaves the effector unfinished.
    Widget* widget = m_widget.get();
    if (!widget && m_widget.lost())
        setFinished(true);
    return widget;
}

void EffectorImageRotateSpeed::update(const ZTime& dt)
{
    if (Widget* w = liveWidget())
        w->setRotation(w->getRotation() + Angle::fromDegrees(static_cast<float>(dt.toSeconds()) * m_speed));
}

EffectorImageRotateSin::EffectorImageRotateSin(Widget* image, const ofPoint& pivot, float speed, float amp)
    : m_widget(image), m_pivot(pivot), m_speed(speed), m_amp(amp)
{
}

void EffectorImageRotateSin::update(const ZTime& dt)
{
    if (m_widget.lost()) {
        setFinished(true);
        return;
    }
    Effector::update(dt);
    Widget* w = m_widget.get();
    if (!w || !w->isVisible())
        return;
    // A negative x or y leaves the widget's own pivot alone.
    if (m_pivot.x >= 0.0f && m_pivot.y >= 0.0f)
        w->setPivot(m_pivot);
    // Taken once, on the first visible update; Effector::update above runs for a hidden widget
    // too.
    if (!m_baseTaken) {
        m_baseTaken = true;
        m_base = w->getRotation().degrees();
    }
    // With speed 0.5 and amp 10, t = 1 s gives sin(pi / 2) = 1, so base + 10 degrees.
    const float t = static_cast<float>(getActiveTime().toSeconds());
    w->setRotation(Angle::fromDegrees(m_base) +
                   Angle::fromDegrees(m_amp * std::sin(m_speed * std::numbers::pi_v<float> * t)));
}

void EffectorImageMoveSpeed::update(const ZTime& dt)
{
    if (Widget* w = liveWidget()) {
        const float s = static_cast<float>(dt.toSeconds());
        const ofRectangle r = w->getRect();
        w->setPosition(ofPoint(r.x + m_velocity.x * s, r.y + m_velocity.y * s));
    }
}

EffectorImageScaleSpeed::EffectorImageScaleSpeed(Widget* image, ScalingImage* picture, float speed)
    : EffectorImage(image)
{
    const float width = picture ? picture->getPixelWidth() : 0.0f;
    // Converts pixels to scale: 50 pixels per second on a 200 pixel texture is 0.25 per second.
    // The test also prevents a division by zero.
    if (width > 0.0f)
        m_rate = speed / width;
    else
        ofLog(OF_WARNING, "EffectorImageScaleSpeed: the image '%s' has no texture; it will not grow",
              image ? image->getName().c_str() : "");
}

void EffectorImageScaleSpeed::update(const ZTime& dt)
{
    if (Widget* w = liveWidget())
        w->setScale(w->getScale().x + m_rate * static_cast<float>(dt.toSeconds()));
}

void EffectorImageScaleSin::update(const ZTime& dt)
{
    Widget* w = liveWidget();
    Effector::update(dt);
    if (w && !isFinished()) {
        const float t = static_cast<float>(getActiveTime().toSeconds());
        w->setScale(1.0f + m_amp * std::sin(m_speed * std::numbers::pi_v<float> * t));
    }
}
