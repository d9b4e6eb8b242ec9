#include "minigames/directmatch/TileAnimations.h"

#include "minigames/graphic/AlphaEffector.h"
#include "minigames/graphic/Graphic.h"
#include "minigames/graphic/MoveEffector.h"
#include "minigames/graphic/RotateEffector.h"
#include "minigames/graphic/ScaleEffector.h"
#include "minigames/graphic/modifiers/FullArc.h"
#include "minigames/graphic/modifiers/SinDiminish.h"
#include "minigames/graphic/modifiers/SinExpand.h"

#include <cmath>
#include <memory>

namespace vo_directmatch {

namespace {

constexpr float kSame = 0.0001f;
constexpr int kAxisX = 0;
constexpr int kAxisY = 1;
constexpr int kAxisBoth = 2;
constexpr float kApproachSquash = 0.45f;
constexpr float kHintSquash = 0.875f;

std::unique_ptr<graphic::modifiers::BaseModifier> easeOut()
{
    return std::make_unique<graphic::modifiers::SinDiminish>();
}
std::unique_ptr<graphic::modifiers::BaseModifier> easeIn()
{
    return std::make_unique<graphic::modifiers::SinExpand>();
}
std::unique_ptr<graphic::modifiers::BaseModifier> arc()
{
    return std::make_unique<graphic::modifiers::FullArc>();
}

// -1, 0 or 1; differences below the tolerance count as none.
float signOf(float difference)
{
    if (std::fabs(difference) < kSame)
        return 0.0f;
    return difference > 0.0f ? 1.0f : -1.0f;
}

// A tile squashes along its travel: y unless the way is more horizontal than vertical.
int travelAxis(const ofPoint& a, const ofPoint& b)
{
    return std::fabs(b.x - a.x) <= std::fabs(b.y - a.y) ? kAxisY : kAxisX;
}

void addMove(graphic::Graphic* tile, float start, float end, const ofPoint& from, const ofPoint& to,
             std::unique_ptr<graphic::modifiers::BaseModifier> curve)
{
    tile->addEffector(std::make_unique<graphic::MoveEffector>(start, end, false, from, to, std::move(curve)));
}

void addScale(graphic::Graphic* tile, float start, float end, float from, float to, int axis,
              std::unique_ptr<graphic::modifiers::BaseModifier> curve)
{
    tile->addEffector(std::make_unique<graphic::ScaleEffector>(start, end, false, from, to, 0, axis, std::move(curve)));
}

ofPoint approachTarget(const ofPoint& point, const ofPoint& position, const ofPoint& offset)
{
    return ofPoint(point.x - signOf(point.x - position.x) * offset.x,
                   point.y - signOf(point.y - position.y) * offset.y);
}

ofPoint recoilTarget(const ofPoint& point, const ofPoint& position, const ofPoint& offset)
{
    return ofPoint(position.x - signOf(point.x - position.x) * offset.x,
                   position.y - signOf(point.y - position.y) * offset.y);
}

void flash(graphic::Graphic* tile, float start, float end)
{
    addScale(tile, start, end, 1.5f, 0.01f, kAxisBoth, easeOut());
}

// Hidden now, shown at the given time.
void appearAt(graphic::Graphic* tile, float time)
{
    tile->setAlpha(0);
    tile->addEffector(std::make_unique<graphic::AlphaEffector>(time, time, false, 0.0f, 255.0f));
}

// A result at the centre that shows at the given time (at once for 0) and flashes out.
void flashResult(graphic::Graphic* tile, const ofPoint& centre, float shownAt)
{
    if (tile == nullptr)
        return;
    tile->setPosition(centre);
    if (shownAt > 0.0f)
        appearAt(tile, shownAt);
    flash(tile, shownAt, shownAt + 0.5f);
}

void spinOutward(const TileList& tiles, bool fromLast, float start, float direction)
{
    float at = start;
    const auto spinOne = [&at, direction](graphic::Graphic* tile) {
        spinAway(tile, at, direction);
        at += 0.125f;
    };
    if (fromLast) {
        for (auto it = tiles.rbegin(); it != tiles.rend(); ++it)
            spinOne(*it);
    } else {
        for (graphic::Graphic* tile : tiles)
            spinOne(tile);
    }
}

} // namespace

void squashMoveOut(graphic::Graphic* tile, const ofPoint& from, const ofPoint& to, int axis, float duration,
                   float start, float squash)
{
    if (tile == nullptr)
        return;
    const float end = start + duration;
    addMove(tile, start, end, from, to, easeOut());
    addScale(tile, start, end, 1.0f, squash, axis, easeOut());
    addScale(tile, start, end, 1.0f, 1.2f, axis == kAxisX ? kAxisY : kAxisX, easeOut());
}

void squashMoveIn(graphic::Graphic* tile, const ofPoint& from, const ofPoint& to, int axis, float duration, float start,
                  float squash)
{
    if (tile == nullptr)
        return;
    const float end = start + duration;
    addMove(tile, start, end, from, to, easeIn());
    addScale(tile, start, end, squash, 1.0f, axis, easeIn());
    addScale(tile, start, end, 1.2f, 1.0f, axis == kAxisX ? kAxisY : kAxisX, easeIn());
}

void approachTile(const ofPoint& point, graphic::Graphic* tile, const ofPoint& offset, float duration)
{
    if (tile == nullptr)
        return;
    const ofPoint position = tile->getPosition();
    squashMoveOut(tile, position, approachTarget(point, position, offset), travelAxis(position, point), duration, 0.0f,
                  kApproachSquash);
}

void returnFromApproach(const ofPoint& point, graphic::Graphic* tile, const ofPoint& offset, float start,
                        float duration)
{
    if (tile == nullptr)
        return;
    const ofPoint position = tile->getPosition();
    squashMoveIn(tile, approachTarget(point, position, offset), position, travelAxis(position, point), duration, start,
                 kApproachSquash);
}

void recoilTile(const ofPoint& point, graphic::Graphic* tile, const ofPoint& offset, float duration)
{
    if (tile == nullptr)
        return;
    const ofPoint position = tile->getPosition();
    squashMoveOut(tile, position, recoilTarget(point, position, offset), travelAxis(position, point), duration, 0.0f,
                  kApproachSquash);
}

void returnFromRecoil(const ofPoint& point, graphic::Graphic* tile, const ofPoint& offset, float start, float duration)
{
    if (tile == nullptr)
        return;
    const ofPoint position = tile->getPosition();
    squashMoveIn(tile, recoilTarget(point, position, offset), position, travelAxis(position, point), duration, start,
                 kApproachSquash);
}

void wobbleTile(const ofPoint& point, graphic::Graphic* tile, float start, float duration, float distance)
{
    if (tile == nullptr)
        return;
    const ofPoint p = tile->getPosition();
    const ofPoint l(signOf(p.x - point.x) * distance, signOf(p.y - point.y) * distance);
    const ofPoint out(p.x + l.x, p.y + l.y);
    const ofPoint back(p.x - l.x / 2.0f, p.y - l.y / 2.0f);
    addMove(tile, start, start + duration / 4.0f, p, out, easeOut());
    addMove(tile, start + duration / 4.0f, start + 3.0f * duration / 4.0f, out, back, arc());
    addMove(tile, start + 3.0f * duration / 4.0f, start + duration, back, p, arc());
}

void landingBounce(graphic::Graphic* tile)
{
    if (tile == nullptr)
        return;
    const ofPoint p = tile->getPosition();
    const ofPoint low(p.x, p.y + 13.0f);
    addMove(tile, 0.0f, 0.0625f, p, low, easeOut());
    addScale(tile, 0.0f, 0.0625f, 1.0f, 0.75f, kAxisY, easeOut());
    addScale(tile, 0.0f, 0.0625f, 1.0f, 1.2f, kAxisX, easeOut());
    addMove(tile, 0.0625f, 0.125f, low, p, arc());
    addScale(tile, 0.0625f, 0.125f, 0.75f, 1.0f, kAxisY, arc());
    addScale(tile, 0.0625f, 0.125f, 1.2f, 1.0f, kAxisX, arc());
}

ofPoint pushOffset(const FieldGeometry& geometry)
{
    return ofPoint(0.1875f * static_cast<float>(geometry.cellWidth), 0.1875f * static_cast<float>(geometry.cellHeight));
}

void pushIntoTile(const FieldGeometry& geometry, graphic::Graphic* a, graphic::Graphic* b)
{
    if (a == nullptr || b == nullptr)
        return;
    const ofPoint offset = pushOffset(geometry);
    const ofPoint from = a->getPosition();
    approachTile(b->getPosition(), a, offset, 0.25f);
    recoilTile(from, b, offset, 0.25f);
}

void bumpAndWobble(const FieldGeometry& geometry, const ofPoint& point, graphic::Graphic* tile)
{
    if (tile == nullptr)
        return;
    const ofPoint offset = pushOffset(geometry);
    recoilTile(point, tile, offset, 0.125f);
    returnFromRecoil(point, tile, offset, 0.125f, 0.125f);
    wobbleTile(point, tile, 0.25f, 0.125f, 13.0f);
}

void bumpAndReturn(const FieldGeometry& geometry, const ofPoint& point, graphic::Graphic* tile)
{
    if (tile == nullptr)
        return;
    const ofPoint offset = pushOffset(geometry);
    approachTile(point, tile, offset, 0.125f);
    returnFromApproach(point, tile, offset, 0.125f, 0.125f);
}

void popIn(graphic::Graphic* tile)
{
    if (tile != nullptr)
        addScale(tile, 0.0f, 0.25f, 1.5f, 1.0f, kAxisBoth, easeOut());
}

void vanish(graphic::Graphic* tile)
{
    if (tile != nullptr)
        addScale(tile, 0.0f, 0.25f, 1.0f, 0.01f, kAxisBoth, easeOut());
}

void spinAway(graphic::Graphic* tile, float start, float direction)
{
    if (tile == nullptr)
        return;
    addScale(tile, start, start + 0.25f, 1.0f, 1.5f, kAxisBoth, easeOut());
    addScale(tile, start + 0.25f, start + 0.625f, 1.5f, 0.01f, kAxisBoth, easeOut());
    tile->addEffector(std::make_unique<graphic::RotateEffector>(start + 0.25f, start + 0.625f, false, 0.0f,
                                                                direction * 4.0f * graphic::kTwoPi, 0, easeOut()));
}

void doubleResultShow(const FieldGeometry& geometry, CellPos cell, graphic::Graphic* first, graphic::Graphic* second,
                      const TileList& before, const TileList& after)
{
    const ofPoint centre = geometry.cellCentre(cell);
    flashResult(first, centre, 0.0f);
    flashResult(second, centre, 0.375f);
    spinOutward(before, true, 0.375f, -1.0f);
    spinOutward(after, false, 0.375f, 1.0f);
}

void tripleResultShow(const FieldGeometry& geometry, CellPos cell, graphic::Graphic* first, graphic::Graphic* second,
                      graphic::Graphic* third, const TileList& rowBefore, const TileList& rowAfter,
                      const TileList& columnBefore, const TileList& columnAfter)
{
    const ofPoint centre = geometry.cellCentre(cell);
    flashResult(first, centre, 0.0f);
    flashResult(second, centre, 0.375f);
    flashResult(third, centre, 0.75f);
    spinOutward(rowBefore, true, 0.75f, -1.0f);
    spinOutward(rowAfter, false, 0.75f, 1.0f);
    spinOutward(columnBefore, true, 0.75f, -1.0f);
    spinOutward(columnAfter, false, 0.75f, 1.0f);
}

void resetTilePose(graphic::Graphic* tile, const ofPoint& point)
{
    if (tile == nullptr)
        return;
    tile->clearEffectors();
    tile->setScale(1.0f);
    tile->setRotation(0.0f);
    tile->setPosition(point);
}

void hintPulse(graphic::Graphic* a, graphic::Graphic* b)
{
    if (a == nullptr || b == nullptr)
        return;
    const ofPoint pa = a->getPosition();
    const ofPoint pb = b->getPosition();
    const ofPoint u(signOf(pb.x - pa.x), signOf(pb.y - pa.y));
    const int axis = travelAxis(pa, pb);
    const ofPoint aOut(pa.x + 14.0f * u.x, pa.y + 14.0f * u.y);
    squashMoveOut(a, pa, aOut, axis, 0.25f, 0.0f, kHintSquash);
    squashMoveIn(a, aOut, pa, axis, 0.25f, 0.25f, kHintSquash);
    wobbleTile(pb, a, 0.5f, 0.5f, 7.0f);
    const ofPoint bOut(pb.x + 7.0f * u.x, pb.y + 7.0f * u.y);
    squashMoveOut(b, pb, bOut, axis, 0.25f, 0.0f, kHintSquash);
    squashMoveIn(b, bOut, pb, axis, 0.25f, 0.25f, kHintSquash);
    wobbleTile(pa, b, 0.5f, 0.5f, 7.0f);
    a->addEffector(std::make_unique<graphic::Effector>(1.0f, 2.0f, false));
    b->addEffector(std::make_unique<graphic::Effector>(1.0f, 2.0f, false));
}

} // namespace vo_directmatch
