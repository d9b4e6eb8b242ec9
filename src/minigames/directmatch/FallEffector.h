#pragma once

#include "minigames/directmatch/FieldGeometry.h"
#include "minigames/graphic/Effector.h"

#include <memory>

namespace vo_directmatch {

class RenderedMatch2Element;

// Lets a tile fall straight down with growing speed onto the centre row of its target cell
// after a delay; on landing the tile bounces and the field's landing click may sound. The
// field may move the target cell lower while the tile falls.
class FallEffector : public graphic::Effector {
public:
    // Geometry and click are the field's and must outlive the effector.
    FallEffector(const FieldGeometry& geometry, LandingClick& click, RenderedMatch2Element* tile, CellPos targetCell,
                 float delay, float initialVelocity = 0.0f, float acceleration = 50.0f);
    ~FallEffector() override;

    void update(float dt) override;
    void apply() override;
    void onFinish() override;
    // A new fall effector with the same state; nothing in the game copies one.
    virtual std::unique_ptr<FallEffector> copy() const;

    CellPos getTargetCell() const { return m_targetCell; }
    void setTargetCell(CellPos cell) { m_targetCell = cell; }
    float getVelocity() const { return m_velocity; }
    // The delay still to run before the tile moves, at least 0.
    float remainingDelay() const;

private:
    const FieldGeometry* m_geometry; // not owned
    LandingClick* m_click;           // not owned
    CellPos m_targetCell;
    float m_velocity;
    float m_acceleration;
    float m_lastDt = 0.0f;
    RenderedMatch2Element* m_tile; // not owned; the node the effector is on
};

} // namespace vo_directmatch
