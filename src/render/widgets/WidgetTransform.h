#pragma once

#include "core/geom/ofPoint.h"
#include "render/widgets/AffineTransform2D.h"
#include "render/widgets/Angle.h"

// A widget's placement in its parent: position, scale, rotation about a pivot. A pivot
// whose z is −1 is automatic (the widget keeps it at the centre of its rect). The matrix
// is rebuilt lazily; setters that receive the stored value keep it valid.
class WidgetTransform {
public:
    static constexpr float kAutoPivot = -1.0f;

    const ofPoint& getPosition() const { return m_position; }
    const ofPoint& getScale() const { return m_scale; }
    const Angle& getRotation() const { return m_rotation; }
    const ofPoint& getPivot() const { return m_pivot; }
    bool isPivotAutomatic() const { return m_pivot.z == kAutoPivot; }

    void setPosition(const ofPoint& position);
    void setScale(const ofPoint& scale);
    void setRotation(const Angle& rotation);
    void setPivot(const ofPoint& pivot);

    // A local point p lands at position + pivot + R·S·(p − pivot) in the parent.
    const AffineTransform2D& getMatrix() const;
    bool isDirty() const { return m_dirty; }

private:
    ofPoint m_position{0.0f, 0.0f, 0.0f};
    ofPoint m_scale{1.0f, 1.0f, 0.0f};
    Angle m_rotation;
    ofPoint m_pivot{0.0f, 0.0f, kAutoPivot};
    mutable AffineTransform2D m_matrix;
    mutable bool m_dirty = true;
};
