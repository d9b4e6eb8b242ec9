/*
 * Slides a label in and then sways it, both from one signed clock. setText sets the clock to minus
 * the move time; place slides below zero and sways from zero on. onShow sets it to zero, so a
 * caption does not slide until its text is set again.
 */
#include "progress/teaser/TeaserTextFromLeft.h"

#include "progress/teaser/TeaserXml.h"
#include "render/widgets/WidgetServices.h"

#include <cmath>
#include <numbers>

void TeaserTextFromLeft::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Label::loadFromXml(basePath, element);
    m_moveTime = ZTime::fromSeconds(readScriptNumber(element, "move_time", 0.5f, basePath));
    m_amplitude = readScriptNumber(element, "amp", m_amplitude, basePath);
    m_speed = readScriptNumber(element, "speed", m_speed, basePath);
    // The resting x is taken at load, before a slide can move the label.
    m_baseX = getRect().x;
}

void TeaserTextFromLeft::onShow()
{
    Label::onShow();
    m_clock = ZTime();
    m_started = true;
}

void TeaserTextFromLeft::setText(bool isKey, const std::string& text)
{
    Label::setText(isKey, text);
    if (!m_started)
        return;
    // A move time of 0 or less does not slide (no division by it below).
    m_clock = m_moveTime > ZTime() ? -m_moveTime : ZTime();
    place();
}

void TeaserTextFromLeft::update(const ZTime& dt)
{
    Label::update(dt);
    if (!m_started)
        return;
    m_clock += dt;
    place();
}

void TeaserTextFromLeft::place()
{
    constexpr double kHalfPi = std::numbers::pi / 2.0;
    double x = 0.0;
    if (m_clock < ZTime() && m_moveTime > ZTime()) {
        const double width = widgetServices().getVirtualWidth();
        // The quotient runs from -1 to 0. At -1 the label is a full width to the left, at -0.5
        // about 0.29 of a width, and at 0 it reaches its place, where the sway also begins at 0.
        x = m_baseX - (1.0 - std::sin(kHalfPi - kHalfPi * (m_clock / m_moveTime))) * width;
    } else {
        x = m_baseX + m_amplitude * std::sin(std::numbers::pi * m_speed * m_clock.toSeconds());
    }
    setPosition(static_cast<float>(x), getRect().y);
}
