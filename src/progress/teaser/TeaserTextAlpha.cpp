/*
 * Drives a label's alpha and x from one clock. onShow records the resting x and starts the clock,
 * setText restarts it and update advances it. place works both values out afresh from the clock
 * and the resting x, so no error builds up from frame to frame.
 */
#include "progress/teaser/TeaserTextAlpha.h"

#include "progress/teaser/TeaserXml.h"

#include <cmath>
#include <numbers>

void TeaserTextAlpha::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Label::loadFromXml(basePath, element);
    m_duration = ZTime::fromSeconds(readScriptNumber(element, "duration", 0.0f, basePath));
    m_from = readScriptNumber(element, "from", m_from, basePath);
    m_to = readScriptNumber(element, "to", m_to, basePath);
    m_amplitude = readScriptNumber(element, "amp", m_amplitude, basePath);
    m_speed = readScriptNumber(element, "speed", m_speed, basePath);
}

void TeaserTextAlpha::onShow()
{
    Label::onShow();
    setAlpha(m_from);
    m_clock = ZTime();
    m_baseX = getRect().x;
    m_started = true;
}

void TeaserTextAlpha::setText(bool isKey, const std::string& text)
{
    Label::setText(isKey, text);
    // Text set before the first showing moves nothing, since the resting x is not recorded yet.
    if (!m_started)
        return;
    m_clock = ZTime();
    place();
}

void TeaserTextAlpha::update(const ZTime& dt)
{
    Label::update(dt);
    if (!m_started)
        return;
    m_clock += dt;
    place();
}

void TeaserTextAlpha::place()
{
    // A duration of 0 or less shows the end alpha at once.
    if (m_duration > ZTime() && m_clock < m_duration)
        setAlpha(m_from + (m_to - m_from) * static_cast<float>(m_clock / m_duration));
    else
        setAlpha(m_to);
    // With an amplitude of 10 and a speed of 0.5 the label is 10 to the right after 1 s and back
    // at its place after 2 s.
    const double x = m_baseX + m_amplitude * std::sin(std::numbers::pi * m_speed * m_clock.toSeconds());
    setPosition(static_cast<float>(x), getRect().y);
}
