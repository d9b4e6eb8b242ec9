/*
 * Implements a tree of drawable nodes with effectors that animate them. A node owns its children
 * and draws them inside its own transform, while update runs through the children before the
 * node's effectors. Position and top-left corner describe the same place, so a setter that changes
 * one of them or the scale recomputes the other. Effectors are attached through link and leave
 * through unlink, which keeps their target pointer in step with the list.
 */
#include "minigames/graphic/Graphic.h"

#include "minigames/graphic/Effector.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace graphic {

namespace {
constexpr float kFastForwardStep = 0.01f;
// Steps of a fast-forward before the rest is finished at once: 100 s of animation. A clock
// that cannot get there in small steps (speed 0, a far end time, a float too large to grow
// by 0.01) would otherwise keep the loop going for ever.
constexpr int kFastForwardSteps = 10000;
} // namespace

int truncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    // INT_MAX becomes 2147483648 as a float, so >= catches the first value that no longer fits.
    // Casting a value outside the int range would be undefined.
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<float>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

void setDrawingColor(const ofColor& color)
{
    ofSetColor(truncateToInt(color.r), truncateToInt(color.g), truncateToInt(color.b), truncateToInt(color.a));
}

Graphic::Graphic() = default;

Graphic::~Graphic()
{
    // Effectors kept by a caller may outlive the node, so their target has to be cleared here.
    clearEffectors();
    for (const std::unique_ptr<Graphic>& child : m_children)
        child->m_parent = nullptr;
}

void Graphic::setAlpha(int alpha)
{
    m_color.a = static_cast<float>(alpha);
}

void Graphic::setColor(const ofColor& color)
{
    m_color = color;
}

void Graphic::setScale(float scale)
{
    m_scale.x = scale;
    m_scale.y = scale;
    // The position stays fixed and the corner moves: at x 200 and width 100, scale 0.5 puts the
    // left edge at 200 - 25 = 175.
    recomputeTopLeft();
}

void Graphic::setScaleX(float scale)
{
    m_scale.x = scale;
    recomputeTopLeft();
}

void Graphic::setScaleY(float scale)
{
    m_scale.y = scale;
    recomputeTopLeft();
}

void Graphic::setPosition(const ofPoint& position)
{
    m_position = position;
    recomputeTopLeft();
}

void Graphic::setTopLeft(const ofPoint& topLeft)
{
    m_topLeft = topLeft;
    recomputePosition();
}

void Graphic::setOffset(const ofPoint& offset)
{
    m_offset = offset;
}

void Graphic::setRotation(float radians)
{
    // The remainder, not repeated subtraction: a huge angle would never come down by 2pi
    // steps in float.
    if (!std::isfinite(radians)) {
        m_rotation = 0.0f;
        return;
    }
    float r = std::fmod(radians, kTwoPi);
    // fmod keeps the sign, so -pi/2 becomes 3pi/2 here.
    if (r < 0.0f)
        r += kTwoPi;
    // A tiny negative remainder plus 2pi can round to exactly 2pi, which has to wrap to 0.
    if (r >= kTwoPi)
        r -= kTwoPi;
    m_rotation = r;
}

void Graphic::setZ(float z)
{
    m_z = z;
    if (m_parent != nullptr)
        m_parent->m_needsSort = true;
}

void Graphic::recomputeTopLeft()
{
    // The offset is left out: it shifts the drawing but not the stored corner.
    m_topLeft.x = m_position.x - m_scale.x * static_cast<float>(getWidth()) / 2.0f;
    m_topLeft.y = m_position.y - m_scale.y * static_cast<float>(getHeight()) / 2.0f;
}

void Graphic::recomputePosition()
{
    m_position.x = m_topLeft.x + m_scale.x * static_cast<float>(getWidth()) / 2.0f;
    m_position.y = m_topLeft.y + m_scale.y * static_cast<float>(getHeight()) / 2.0f;
}

void Graphic::draw()
{
    ofPushMatrix();
    widgetServices().translate(m_position.x + m_offset.x, m_position.y + m_offset.y);
    ofRotate(m_rotation * 180.0f / kPi);
    ofScale(m_scale.x, m_scale.y, 1.0f);
    if (m_needsSort) {
        m_needsSort = false;
        // A stable sort keeps children of equal z in the order they were added. The two loops
        // below rely on the sorting, as the first stops at the first child with z of 0 or more.
        std::stable_sort(m_children.begin(), m_children.end(),
                         [](const std::unique_ptr<Graphic>& a, const std::unique_ptr<Graphic>& b) {
                             return a->m_z < b->m_z;
                         });
    }
    auto child = m_children.begin();
    for (; child != m_children.end() && (*child)->m_z < 0.0f; ++child)
        (*child)->draw();
    drawSelf();
    for (; child != m_children.end(); ++child)
        (*child)->draw();
    ofPopMatrix();
}

void Graphic::update(float dt)
{
    // Children flagged for removal go after their update; the others keep their order.
    for (std::size_t i = 0; i < m_children.size();) {
        // An index stays usable if a child's update appends siblings and the vector reallocates.
        // After an erase, i already names the next child, so it does not advance.
        m_children[i]->update(dt);
        if (m_children[i]->m_removeFlag)
            m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    updateEffectors(dt);
}

Effector* Graphic::addEffector(std::unique_ptr<Effector> effector)
{
    if (!effector)
        return nullptr;
    Effector* raw = effector.get();
    raw->setOwnedByTarget(true);
    link({raw, std::move(effector)});
    return raw;
}

void Graphic::addEffector(Effector& effector)
{
    effector.setOwnedByTarget(false);
    link({&effector, nullptr});
}

void Graphic::link(EffectorSlot slot)
{
    Effector* effector = slot.effector;
    effector->setTarget(this);
    m_effectors.push_back(std::move(slot));
    // The target is set and the slot is in the list before this step, because apply may already
    // write to the node. An effector that finishes here stays listed until the next
    // updateEffectors.
    effector->step();
}

Effector* Graphic::setEffector(std::unique_ptr<Effector> effector)
{
    clearEffectors();
    return addEffector(std::move(effector));
}

std::list<Graphic::EffectorSlot>::iterator Graphic::unlink(std::list<EffectorSlot>::iterator it)
{
    // An effector the caller keeps no longer points at this node.
    if (!it->owned)
        it->effector->setTarget(nullptr);
    return m_effectors.erase(it);
}

void Graphic::clearEffectors()
{
    for (auto it = m_effectors.begin(); it != m_effectors.end();)
        it = unlink(it);
}

void Graphic::updateEffectors(float dt)
{
    for (auto it = m_effectors.begin(); it != m_effectors.end();) {
        // A list keeps the iterator valid when a callback adds an effector, which then gets this
        // dt too. A callback must not clear the effectors, as that would invalidate the iterator.
        it->effector->update(dt);
        if (it->effector->isFinished())
            it = unlink(it);
        else
            ++it;
    }
}

bool Graphic::effectorsFinished() const
{
    return std::all_of(m_effectors.begin(), m_effectors.end(),
                       [](const EffectorSlot& slot) { return slot.effector->isFinished(); });
}

void Graphic::finishEffectors()
{
    // Looping effectors would never finish: they end at their end time like the others.
    for (const EffectorSlot& slot : m_effectors)
        slot.effector->setLoop(false);
    // Small steps let effectors finish in the order of their end times, so the later one has the
    // last word on a shared property. At normal speed, an end time of 0.5 s takes about 50 steps.
    for (int steps = 0; steps < kFastForwardSteps && !effectorsFinished(); ++steps)
        updateEffectors(kFastForwardStep);
    // Reaches those still listed after the step limit. finishNow also ends looping, which covers a
    // looping effector added by a callback meanwhile.
    for (const EffectorSlot& slot : m_effectors)
        slot.effector->finishNow();
    clearEffectors();
}

Graphic* Graphic::addChild(std::unique_ptr<Graphic> child)
{
    if (!child)
        return nullptr;
    Graphic* raw = child.get();
    raw->m_parent = this;
    m_children.push_back(std::move(child));
    m_needsSort = true;
    return raw;
}

std::unique_ptr<Graphic> Graphic::detachChild(Graphic* child)
{
    if (child == nullptr || child->m_parent != this)
        return nullptr;
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const std::unique_ptr<Graphic>& c) { return c.get() == child; });
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<Graphic> owned = std::move(*it);
    // The pointer was moved out first, so erasing the empty slot does not delete the child.
    m_children.erase(it);
    // Without this, a later setZ on the child would still write to its former parent.
    owned->m_parent = nullptr;
    return owned;
}

} // namespace graphic
