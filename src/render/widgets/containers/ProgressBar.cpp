/*
 * Holds a value inside a range with movable ends and derives a fraction from it. Each setter
 * stores and clamps before it calls the change hook, so an override reads settled numbers.
 */
#include "render/widgets/containers/ProgressBar.h"

#include <algorithm>

void ProgressBar::setValue(double v)
{
    const double before = m_value;
    m_value = std::min(std::max(v, m_min), m_max);
    if (v != before)
        onValueChanged();
}

void ProgressBar::setMax(double m)
{
    const double before = m_max;
    m_max = m;
    if (m_min > m)
        m_min = m;
    m_value = std::min(std::max(m_value, m_min), m_max);
    if (m != before)
        onValueChanged();
}

void ProgressBar::setMin(double m)
{
    const double before = m_min;
    m_min = m;
    if (m_max < m)
        m_max = m;
    m_value = std::min(std::max(m_value, m_min), m_max);
    if (m != before)
        onValueChanged();
}

float ProgressBar::getFraction() const
{
    // Catches an empty range before the division; with limits 0 and 4, value 1 gives 25 percent,
    // then 0.25.
    if (!(m_min < m_max) || m_value < m_min || m_value > m_max)
        return 0.0f;
    const auto percent = static_cast<float>(100.0 / (m_max - m_min) * (m_value - m_min));
    return percent / 100.0f;
}
