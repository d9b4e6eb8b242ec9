// The falling game's animations: the drop's trace, merges with their smoke, and the field
// collected at a level up or a game over.
#include "minigames/matchtrix/MatchTrix.h"

#include "core/time/Random.h"
#include "minigames/graphic/AlphaEffector.h"
#include "minigames/graphic/MoveEffector.h"
#include "minigames/graphic/PressAgainstWallEffector.h"
#include "minigames/graphic/RenderedImage.h"
#include "minigames/graphic/RotateEffector.h"
#include "minigames/graphic/ScaleEffector.h"
#include "minigames/graphic/modifiers/SinExpand.h"
#include "minigames/matchtrix/MatchTrixPacing.h"
#include "minigames/matchtrix/RenderedTetrisElement.h"
#include "minigames/matchtrix/RenderedTetrisElementAim.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/WidgetServices.h"

#include <cmath>

namespace {

// Two full turns in radians, 2 x 6.283, so a spun picture ends at the angle it started from.
constexpr float kTwoTurns = 12.566f;

} // namespace

// Draws a trace from the falling picture down to the cell where it would rest, then sends the
// picture downwards through moveFalling. The resting row found here serves the trace only;
// moveFalling is not given it. A falling picture must exist, as m_falling is used unchecked.
void MatchTrix::dropFalling(int, int y)
{
    const ofPoint position = m_falling->getPosition();
    const auto [row, column] = cellAt(position.x, position.y, true);
    // Starts at the picture's own row and goes down while the next cell is free. From row 1 with
    // rows 2 to 4 free and row 5 taken, it stops at 4. The height is tested first, so isFree is
    // not asked about a row below the grid.
    int rest = row;
    while (rest + 1 < m_grid.getHeight() && isFree(rest + 1, column))
        ++rest;
    if (m_traceImage != nullptr) {
        const float top = position.y - static_cast<float>(m_falling->getHeight()) / 2.0f;
        const float bottom = cellCentre(rest, column).y + static_cast<float>(m_cellHeight) / 2.0f;
        auto trace = std::make_unique<graphic::RenderedImage>(m_traceImage);
        // The trace is placed by its centre, halfway between the ends: a top of 100 and a bottom
        // of 400 give 250.
        trace->setPosition(ofPoint(position.x, (top + bottom) / 2.0f));
        const float width = m_traceImage->getWidth();
        const float height = m_traceImage->getHeight();
        // The image is stretched to the picture's width and the full drop: a span of 300 over an
        // image 100 high gives a scale of 3. An image without size keeps scale 1, which avoids
        // dividing by zero.
        trace->setScaleX(width > 0.0f ? static_cast<float>(m_falling->getWidth()) / width : 1.0f);
        trace->setScaleY(height > 0.0f ? (bottom - top) / height : 1.0f);
        // Flashes up by 0.07 and fades by 0.34; the two effectors meet at 255, so there is no jump
        // between them.
        trace->addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 0.07f, false, 0.0f, 255.0f));
        trace->addEffector(std::make_unique<graphic::AlphaEffector>(0.07f, 0.34f, false, 255.0f, 0.0f));
        m_leftovers.push_back(std::move(trace));
    }
    m_stepTime = m_stepDuration;
    m_aim.reset();
    // The target lies below the window for any touch y above zero: a height of 768 and y of 300
    // give 1068. Keeping the picture's x makes the drop straight.
    const bool still = moveFalling(ofPoint(position.x, widgetServices().getVirtualHeight() + static_cast<float>(y)));
    m_activity.counts[0].current += 1.0f;
    if (!still)
        playSound("move");
}

// The puff starts invisible, so the caller must add effectors that fade it in before handing it to
// addToFlyAway.
std::unique_ptr<graphic::Graphic> MatchTrix::smokePuff(const ofPoint& at) const
{
    ScalingImage* image = m_smokeImages.empty()
                              ? nullptr
                              : m_smokeImages[Random::below(static_cast<std::uint32_t>(m_smokeImages.size()))];
    auto puff = std::make_unique<graphic::RenderedImage>(image);
    puff->setPosition(at);
    puff->setAlpha(0);
    return puff;
}

void MatchTrix::animateFirstMerge(RenderedTetrisElement* landed, RenderedTetrisElement* other,
                                  RenderedTetrisElement* made)
{
    // Earlier effectors are finished before any position is read, so that the paths below do not
    // start from the middle of an old move.
    landed->finishEffectors();
    other->finishEffectors();
    const ofPoint target = other->getPosition();
    made->setPosition(target);
    made->setAlpha(0);
    ofPoint direction = target - landed->getPosition();
    const float length = std::hypot(direction.x, direction.y);
    // Two pictures at the same spot give a zero length; the direction then stays zero, and so do
    // both shifts.
    if (length > 0.0f)
        direction = direction * (1.0f / length);
    // With a cell width of 64 this is 12. For a landed picture at x 100 and a target at 152, the
    // landed one stops at 140 and the other is pushed to 164.
    const float shift = static_cast<float>(m_cellWidth) * 0.25f - 4.0f;
    // The squeeze follows the line of approach: 1 for a mostly vertical one, 0 for a horizontal
    // one or an exact diagonal.
    const int axis = std::abs(direction.y) > std::abs(direction.x) ? 1 : 0;
    landed->addEffector(
        std::make_unique<graphic::MoveEffector>(0.0f, 0.5f, false, landed->getPosition(), target - direction * shift));
    other->addEffector(std::make_unique<graphic::MoveEffector>(0.0f, 0.5f, false, target, target + direction * shift));
    for (RenderedTetrisElement* picture : {landed, other}) {
        picture->addEffector(std::make_unique<graphic::ScaleEffector>(0.0f, 0.5f, false, 1.0f, 0.5f, 0, axis));
        picture->addEffector(std::make_unique<graphic::AlphaEffector>(0.5f, 1.0f, false, 255.0f, 0.0f));
    }
    auto puff = smokePuff(target);
    puff->addEffector(std::make_unique<graphic::AlphaEffector>(0.25f, 1.0f, false, 0.0f, 255.0f));
    puff->addEffector(std::make_unique<graphic::ScaleEffector>(0.25f, 1.0f, false, 0.4f, 1.0f, 0, 2));
    puff->addEffector(std::make_unique<graphic::RotateEffector>(0.25f, 1.0f, false, 0.0f, 3.1416f));
    puff->addEffector(std::make_unique<graphic::AlphaEffector>(1.0f, 1.2f, false, 255.0f, 0.0f));
    puff->addEffector(std::make_unique<graphic::ScaleEffector>(1.0f, 1.2f, false, 1.0f, 0.0f, 0, 2));
    addToFlyAway(std::move(puff));
    made->addEffector(
        std::make_unique<graphic::AlphaEffector>(0.5f, 1.0f, false, 0.0f, static_cast<float>(m_freshAlpha)));
    made->addEffector(std::make_unique<graphic::Effector>(1.0f, 1.5f, false));
}

// Presses two pictures together from opposite sides, with all times scaled by duration. The
// product takes over in the second half, growing and fading in while the other two fade out.
void MatchTrix::animateMerge(RenderedTetrisElement* copy, RenderedTetrisElement* other, RenderedTetrisElement* made,
                             int direction, float duration)
{
    other->finishEffectors();
    // Directions pair up as 1 with 2 and 3 with 4, so the copy is pressed against the other
    // picture's side.
    const int opposite = direction == 1 ? 2 : direction == 2 ? 1 : direction == 3 ? 4 : 3;
    other->addEffector(std::make_unique<graphic::PressAgainstWallEffector>(0.0f, duration, false, other->getPosition(),
                                                                           1.0f, direction, 0, 0.75f, 0.5f));
    copy->addEffector(std::make_unique<graphic::PressAgainstWallEffector>(0.0f, duration, false, made->getPosition(),
                                                                          1.0f, opposite, 1, 0.75f, 0.5f));
    other->addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, duration / 2.0f, false, 255.0f, 255.0f));
    // The copy fades in from nothing while the other picture stays at full alpha; from the halfway
    // point both fade out alike.
    copy->addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, duration / 2.0f, false, 0.0f, 255.0f));
    for (RenderedTetrisElement* picture : {copy, other})
        picture->addEffector(std::make_unique<graphic::AlphaEffector>(duration / 2.0f, duration, false, 255.0f, 0.0f));
    auto puff = smokePuff(made->getPosition());
    const float w1 = matchTrixUnitRandom();
    const float w2 = matchTrixUnitRandom();
    // With a duration of 0.8 the smoke starts at 0.2, is thickest at 0.8 and has vanished at 0.96.
    puff->addEffector(std::make_unique<graphic::AlphaEffector>(duration / 4.0f, duration, false, 0.0f, 178.0f));
    puff->addEffector(std::make_unique<graphic::ScaleEffector>(duration / 4.0f, duration, false, 0.4f, 1.0f, 0, 2));
    puff->addEffector(
        std::make_unique<graphic::RotateEffector>(duration / 4.0f, duration, false, 0.0f, 0.1f * 3.1415927f * w1));
    puff->addEffector(std::make_unique<graphic::AlphaEffector>(duration, 1.2f * duration, false, 178.0f, 0.0f));
    puff->addEffector(std::make_unique<graphic::ScaleEffector>(duration, 1.2f * duration, false, 1.0f, 0.0f, 0, 2));
    puff->addEffector(
        std::make_unique<graphic::RotateEffector>(duration, 1.2f * duration, false, 0.0f, 0.1f * 3.1415927f * w2));
    addToFlyAway(std::move(puff));
    made->addEffector(std::make_unique<graphic::AlphaEffector>(duration / 2.0f, duration, false, 0.0f,
                                                               static_cast<float>(m_freshAlpha)));
    made->addEffector(std::make_unique<graphic::ScaleEffector>(duration / 2.0f, duration, false, 0.0f, 1.0f, 0, 2));
}

// Sorts m_flyAway: invisible nodes are deleted, pictures the grid no longer holds go to
// m_leftovers to fade, and the rest stay. A puff whose fade-in has not begun has zero alpha and is
// deleted too.
void MatchTrix::fadeLeftovers()
{
    for (auto it = m_flyAway.begin(); it != m_flyAway.end();) {
        graphic::Graphic* node = it->get();
        if (node->getColor().a <= 0.0f) {
            // erase already returns the following node, so the loop must continue without its own
            // step or it would skip one.
            it = m_flyAway.erase(it);
            continue;
        }
        auto* picture = dynamic_cast<RenderedTetrisElement*>(node);
        if (picture != nullptr && !m_grid.holdsPicture(picture)) {
            // Fading starts from the present alpha, so a half-transparent picture does not flash
            // up first.
            const float alpha = node->getColor().a;
            node->setEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 0.5f, false, alpha, 0.0f));
            // Ownership moves out before the erase, which then removes only an empty pointer and
            // leaves the picture alive.
            m_leftovers.push_back(std::move(*it));
            it = m_flyAway.erase(it);
            continue;
        }
        ++it;
    }
}

void MatchTrix::collectField()
{
    // Has to come first: the falling picture is not held by the grid, so once in m_flyAway it
    // would be sent off to m_leftovers instead of joining the closing animation.
    fadeLeftovers();
    if (m_falling)
        m_flyAway.push_back(std::move(m_falling));
    if (m_aim)
        m_flyAway.push_back(std::move(m_aim));
    for (auto& row : m_grid.getRows())
        for (GridElement& cell : row)
            if (cell.getPicture() != nullptr)
                m_flyAway.push_back(cell.takePicture());
}

// Lets everything collected drop by the same distance while shrinking and fading, each node a
// little after the one before.
void MatchTrix::playGameOverFall()
{
    collectField();
    float s = 0.0f;
    const float drop = widgetServices().getVirtualWidth();
    // Runs from the back, so the cells collected last leave first, and the aim and the falling
    // picture follow the grid.
    for (auto it = m_flyAway.rbegin(); it != m_flyAway.rend(); ++it) {
        graphic::Graphic* node = it->get();
        const float start = s + 0.2f * matchTrixUnitRandom();
        const float end = s + 1.0f + 0.25f * matchTrixUnitRandom();
        node->finishEffectors();
        const ofPoint from = node->getPosition();
        node->setEffector(
            std::make_unique<graphic::MoveEffector>(start, end, false, from, ofPoint(from.x, from.y + drop)));
        node->addEffector(std::make_unique<graphic::ScaleEffector>(start, end, false, node->getScale().x, 0.0f, 0, 2));
        // Fading waits for the second half of the fall: a node moving from 0.1 to 1.1 starts to
        // fade at 0.6.
        node->addEffector(
            std::make_unique<graphic::AlphaEffector>((start + end) / 2.0f, end, false, node->getColor().a, 0.0f));
        // The delay adds up, so the tenth node starts from a base of 0.27.
        s += 0.03f;
    }
}

void MatchTrix::playLevelUpSpin()
{
    collectField();
    // Only after collectField has taken the pictures out, so that clearing the cells cannot
    // destroy what is about to spin.
    m_grid.clear();
    float s = 0.0f;
    for (auto it = m_flyAway.rbegin(); it != m_flyAway.rend(); ++it) {
        graphic::Graphic* node = it->get();
        // With both random values at 0.5, the first node spins from 0.2 to 1.25.
        const float start = s + 0.4f * matchTrixUnitRandom();
        const float end = s + 1.0f + 0.5f * matchTrixUnitRandom();
        node->finishEffectors();
        node->setEffector(std::make_unique<graphic::RotateEffector>(start, end, false, 0.0f, kTwoTurns, 0,
                                                                    std::make_unique<graphic::modifiers::SinExpand>()));
        node->addEffector(std::make_unique<graphic::ScaleEffector>(start, end, false, node->getScale().x, 0.0f, 0, 2));
        node->addEffector(
            std::make_unique<graphic::AlphaEffector>((start + end) / 2.0f, end, false, node->getColor().a, 0.0f));
        s += 0.06f;
    }
}
