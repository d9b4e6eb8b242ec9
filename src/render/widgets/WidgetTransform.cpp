/*
 * Keeps a widget's placement and the matrix built from it. Setters only mark the matrix stale when
 * a value really changes, so several changes in a row cost one rebuild, at the next getMatrix.
 */
#include "render/widgets/WidgetTransform.h"

void WidgetTransform::setPosition(const ofPoint& position)
{
    if (position == m_position)
        return;
    m_position = position;
    m_dirty = true;
}

void WidgetTransform::setScale(const ofPoint& scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_dirty = true;
}

void WidgetTransform::setRotation(const Angle& rotation)
{
    if (rotation == m_rotation)
        return;
    m_rotation = rotation;
    m_dirty = true;
}

void WidgetTransform::setPivot(const ofPoint& pivot)
{
    if (pivot == m_pivot)
        return;
    m_pivot = pivot;
    m_dirty = true;
}

// Writes the cached fields although it is const, so threads sharing a transform need their own
// locking. The returned reference shows new values after a later rebuild.
const AffineTransform2D& WidgetTransform::getMatrix() const
{
    if (!m_dirty)
        return m_matrix;
    m_dirty = false;
    AffineTransform2D m;
    if (m_position.x != 0.0f || m_position.y != 0.0f || m_position.z != 0.0f)
        m = m.translated(m_position.x, m_position.y);
    const bool pivoted = m_pivot.x != 0.0f || m_pivot.y != 0.0f;
    if (pivoted)
        m = m.translated(m_pivot.x, m_pivot.y);
    if (m_rotation.degrees() != 0.0f)
        m = m.rotated(m_rotation.radians());
    if (m_scale.x != 1.0f || m_scale.y != 1.0f)
        m = m.scaled(m_scale.x, m_scale.y);
    // With position 10, pivot 5 and scale 2, x = 0 lands at 10 + 5 + 2 * (0 - 5) = 5, while the
    // pivot itself stays at 15.
    if (pivoted)
        m = m.translated(-m_pivot.x, -m_pivot.y);
    m_matrix = m;
    return m_matrix;
}
