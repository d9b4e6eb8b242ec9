#pragma once

#include "core/geom/ofPoint.h"
#include "core/text/PropertyContainer.h"
#include "render/gl/ofColor.h"

#include <list>
#include <memory>
#include <vector>

namespace graphic {

class Effector;

// Single-precision pi and 2pi, the values the angles and curves are defined with.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;

// A float truncated toward zero, held to the int range; NaN gives 0.
int truncateToInt(float value);
// Sets the drawing colour to a node colour: each component truncated, then clamped to 0-255.
void setDrawingColor(const ofColor& color);

// A node of the mini-games' scene graph: a picture or text centred on its position, with
// offset, rotation, scale, tint and the effectors that animate it. The games own their
// nodes and update and draw each one themselves every frame. Virtual units throughout.
class Graphic : public im::PropertyContainer {
public:
    Graphic();
    ~Graphic() override;
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;

    // Stored unclamped; drawing clamps to 0-255.
    virtual void setAlpha(int alpha);
    virtual void setColor(const ofColor& color);
    virtual void setScale(float scale);
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    virtual void setPosition(const ofPoint& position);
    virtual void setTopLeft(const ofPoint& topLeft);
    virtual void setOffset(const ofPoint& offset);
    virtual ofPoint getOffset() const { return m_offset; }
    // Kept in [0, 2pi); a value that is not finite gives 0.
    virtual void setRotation(float radians);
    // The size in whole virtual units; 0 x 0 for a node without a picture.
    virtual int getWidth() const { return 0; }
    virtual int getHeight() const { return 0; }
    // Translates, rotates and scales, then draws the children below (z < 0), itself, and
    // the other children.
    virtual void draw();
    // The node's own picture, centred on the origin.
    virtual void drawSelf() { }
    // Children first, then the effectors; dt in seconds.
    virtual void update(float dt);

    const ofPoint& getPosition() const { return m_position; }
    const ofPoint& getTopLeft() const { return m_topLeft; }
    float getRotation() const { return m_rotation; }
    const ofPoint& getScale() const { return m_scale; }
    const ofColor& getColor() const { return m_color; }
    float getZ() const { return m_z; }
    // Children are sorted by z before the next draw of their parent.
    void setZ(float z);

    // The node owns the effector: it is deleted when it finishes or is cleared. The first
    // step runs at once, so an effector starting at 0 applies its first value here.
    Effector* addEffector(std::unique_ptr<Effector> effector);
    // The caller keeps the effector and must keep it alive while it is on the node; the
    // node only unlinks it when it finishes or is cleared.
    void addEffector(Effector& effector);
    // clearEffectors, then addEffector.
    Effector* setEffector(std::unique_ptr<Effector> effector);
    void clearEffectors();
    // Advances every effector by dt and takes out those that finished.
    void updateEffectors(float dt);
    // True when every effector reports finished; true without effectors.
    bool effectorsFinished() const;
    // Fast-forwards every effector to its end (looping ones too) in 0.01 s steps and
    // empties the list.
    void finishEffectors();
    std::size_t effectorCount() const { return m_effectors.size(); }

    // The child is appended and drawn in this node's frame; returns it.
    Graphic* addChild(std::unique_ptr<Graphic> child);
    // Hands the child back when it is one of this node's children; empty otherwise.
    std::unique_ptr<Graphic> detachChild(Graphic* child);
    const std::vector<std::unique_ptr<Graphic>>& getChildren() const { return m_children; }
    Graphic* getParent() const { return m_parent; }
    // The parent deletes the node after its next update.
    void setRemoveFlag(bool remove) { m_removeFlag = remove; }
    bool getRemoveFlag() const { return m_removeFlag; }

protected:
    // topLeft from position, scale and size.
    void recomputeTopLeft();
    // position from topLeft, scale and size.
    void recomputePosition();

private:
    struct EffectorSlot {
        Effector* effector = nullptr;
        std::unique_ptr<Effector> owned; // empty when the caller keeps the effector
    };
    void link(EffectorSlot slot);
    // Unlinks the slot; the effector is deleted when the node owns it.
    std::list<EffectorSlot>::iterator unlink(std::list<EffectorSlot>::iterator it);

    std::list<EffectorSlot> m_effectors;
    ofPoint m_position;
    ofPoint m_offset;
    float m_rotation = 0.0f;
    ofPoint m_scale{1.0f, 1.0f};
    ofPoint m_topLeft;
    float m_z = 0.0f;
    ofColor m_color;
    std::vector<std::unique_ptr<Graphic>> m_children;
    Graphic* m_parent = nullptr; // not owned
    bool m_removeFlag = false;
    bool m_needsSort = false;
};

} // namespace graphic
