/*
 * Checks the swap game's tile animations by moving time by hand and reading back position,
 * rotation, scale and alpha. The first two tests go through the fixture's engine, whose startFall
 * hangs a fall effector on a tile that then runs from the tile's own update. The others put
 * effectors on bare graphic nodes and step them with updateEffectors, without an engine or a
 * field. Several samples are taken just before and just after the moment a change is due, which
 * pins the timing without drawing anything.
 */
#include "DirectMatchFixture.h"
#include "minigames/directmatch/FallEffector.h"
#include "minigames/directmatch/ShakeEffector.h"
#include "minigames/directmatch/TileAnimations.h"
#include "render/widgets/ButtonServices.h"

#include <cmath>

namespace {

using namespace directmatchtest;

TEST_F(DirectMatchTest, FallWaitsForItsDelayThenLandsOnTheCentreRow)
{
    struct Case {
        const char* what;
        float startY;
        float delay;
    } const cases[] = {{"from above", -26.0f, 0.25f}, {"already below", 500.0f, 0.0f}};
    for (const Case& c : cases) {
        RenderedMatch2Element* tile = put(0, 0, "Fire");
        engine->startFall(tile, ofPoint(30.0f, c.startY), CellPos{0, 6}, c.delay);
        vo_directmatch::FallEffector* fall = tile->getFallEffector();
        ASSERT_NE(fall, nullptr);
        if (c.delay > 0.0f) {
            // Fourteen frames make 0.2333 s and the first extra 0.01 s makes 0.2433 s, still
            // inside the delay. The second reaches 0.2533 s, so the two checks sit on either side
            // of 0.25 s.
            for (int i = 0; i < 14; ++i)
                tile->update(1.0f / 60.0f);
            tile->update(0.01f);
            EXPECT_FLOAT_EQ(tile->getPosition().y, c.startY) << c.what; // not moved before 0.25 s
            tile->update(0.01f);
            EXPECT_GT(tile->getPosition().y, c.startY) << c.what;
        } else {
            EXPECT_FLOAT_EQ(tile->getPosition().y, 373.0f) << c.what; // put at rest by the first apply
            tile->update(1.0f / 60.0f);
            EXPECT_EQ(tile->getFallEffector(), nullptr) << c.what; // finished at the next update
        }
        // The bound of 240 frames, four seconds, turns a fall that never ends into a failed check
        // instead of a hang.
        for (int i = 0; i < 240 && !tile->effectorsFinished(); ++i)
            tile->update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(tile->getPosition().y, 373.0f) << c.what;
        EXPECT_EQ(tile->getFallEffector(), nullptr) << c.what;
    }
}

TEST_F(DirectMatchTest, SevenLandingsTogetherClickOnce)
{
    SoundLog log;
    ManualClock clock;
    std::vector<RenderedMatch2Element*> tiles;
    for (int y = 0; y < 7; ++y) {
        tiles.push_back(put(0, y, "Fire"));
        // Each tile starts at the centre of its own target cell, so it has no distance to fall and
        // all seven land in the same round of updates.
        engine->startFall(tiles.back(), engine->geometry().cellCentre(CellPos{0, y}), CellPos{0, y}, 0.0f);
    }
    for (RenderedMatch2Element* tile : tiles)
        tile->update(1.0f / 60.0f);
    for (RenderedMatch2Element* tile : tiles)
        tile->update(1.0f / 60.0f);
    // The manual clock has not moved since the first landing, so the six others share its instant
    // and add no click.
    EXPECT_EQ(log.count("element_click"), 1);
    // A tenth of a second later the next landing clicks again.
    clock.advance(100);
    RenderedMatch2Element* late = put(1, 0, "Fire");
    engine->startFall(late, engine->geometry().cellCentre(CellPos{1, 0}), CellPos{1, 0}, 0.0f);
    late->update(1.0f / 60.0f);
    late->update(1.0f / 60.0f);
    EXPECT_EQ(log.count("element_click"), 2);
}

TEST(DirectMatchShake, RocksBetweenTheAnglesEightTimesASecond)
{
    // One full rock lasts 1/8 s: 1/16 s is the halfway point at the high angle, 1/8 s is back at
    // the low one, and 1/32 s passes through 0.
    struct Case {
        float time;
        float rotation;
    } const cases[] = {{0.0f, -graphic::kPi / 16.0f},
                       {1.0f / 16.0f, graphic::kPi / 16.0f},
                       {1.0f / 8.0f, -graphic::kPi / 16.0f},
                       {1.0f / 32.0f, 0.0f}};
    for (const Case& c : cases) {
        graphic::Graphic node;
        node.addEffector(std::make_unique<vo_directmatch::ShakeEffector>(0.0f, 1.0f, true, -graphic::kPi / 16.0f,
                                                                         graphic::kPi / 16.0f, 0, 8));
        // The case at time 0 runs no update and still expects the low angle, so adding the
        // effector must already apply it once.
        if (c.time > 0.0f)
            node.updateEffectors(c.time);
        // Rotations are kept in [0, 2pi).
        const float expected = c.rotation < 0.0f ? c.rotation + graphic::kTwoPi : c.rotation;
        EXPECT_NEAR(node.getRotation(), expected, 1e-4f) << c.time;
    }
}

TEST(DirectMatchAnimations, PushOffsetIsAFractionOfTheCell)
{
    // The offset is 3/16 of the cell: 52 * 0.1875 = 9.75 and 40 * 0.1875 = 7.5. Two sizes are
    // needed, as a fixed offset would pass one of them.
    struct Case {
        int cell;
        float offset;
    } const cases[] = {{52, 9.75f}, {40, 7.5f}};
    for (const Case& c : cases) {
        vo_directmatch::FieldGeometry geometry;
        geometry.cellWidth = c.cell;
        geometry.cellHeight = c.cell;
        graphic::Graphic a;
        graphic::Graphic b;
        a.setPosition(ofPoint(100.0f, 100.0f));
        b.setPosition(ofPoint(100.0f, 100.0f + static_cast<float>(c.cell)));
        vo_directmatch::pushIntoTile(geometry, &a, &b);
        // At 0.25 s the pushing tile is short of the other's old centre by the offset and the
        // pushed tile is past it by as much: y 142.25 and 161.75 for a 52-unit cell.
        a.updateEffectors(0.25f);
        b.updateEffectors(0.25f);
        // Moving straight down: same x, squashed in y and stretched in x while under way.
        EXPECT_FLOAT_EQ(a.getPosition().x, 100.0f);
        EXPECT_FLOAT_EQ(a.getPosition().y, 100.0f + static_cast<float>(c.cell) - c.offset) << c.cell;
        EXPECT_FLOAT_EQ(b.getPosition().y, 100.0f + static_cast<float>(c.cell) + c.offset) << c.cell;
        EXPECT_NEAR(a.getScale().y, 0.45f, 1e-5f);
        EXPECT_NEAR(a.getScale().x, 1.2f, 1e-5f);
    }
}

TEST(DirectMatchAnimations, HintKeepsBothTilesBusyForTwoSeconds)
{
    graphic::Graphic a;
    graphic::Graphic b;
    a.setPosition(ofPoint(30.0f, 61.0f));
    b.setPosition(ofPoint(82.0f, 61.0f));
    vo_directmatch::hintPulse(&a, &b);
    a.updateEffectors(1.99f);
    b.updateEffectors(1.99f);
    EXPECT_FALSE(a.effectorsFinished());
    EXPECT_FALSE(b.effectorsFinished());
    a.updateEffectors(0.02f);
    b.updateEffectors(0.02f);
    EXPECT_TRUE(a.effectorsFinished());
    EXPECT_TRUE(b.effectorsFinished());
    EXPECT_FLOAT_EQ(a.getPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(b.getPosition().x, 82.0f);
}

TEST(DirectMatchAnimations, TheLineBeforeSpinsFromItsLastTile)
{
    std::vector<std::unique_ptr<graphic::Graphic>> nodes;
    vo_directmatch::TileList before;
    // The nodes vector owns the graphics while the list holds bare pointers to them, so nodes has
    // to outlive every use of the list.
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(std::make_unique<graphic::Graphic>());
        before.push_back(nodes.back().get());
    }
    graphic::Graphic first;
    graphic::Graphic second;
    vo_directmatch::doubleResultShow(vo_directmatch::FieldGeometry{}, CellPos{1, 1}, &first, &second, before, {});
    EXPECT_EQ(second.getColor().a, 0);
    // Just after 0.375 s only the last tile has begun to grow; just after 0.625 s the first.
    for (graphic::Graphic* node : before)
        node->updateEffectors(0.4f);
    EXPECT_GT(before[2]->getScale().x, 1.0f);
    EXPECT_FLOAT_EQ(before[1]->getScale().x, 1.0f);
    EXPECT_FLOAT_EQ(before[0]->getScale().x, 1.0f);
    for (graphic::Graphic* node : before)
        node->updateEffectors(0.25f);
    EXPECT_GT(before[0]->getScale().x, 1.0f);
    // The second result has alpha 0 as soon as the show is set up, and is fully opaque after 0.4 s
    // of its own updates.
    second.updateEffectors(0.4f);
    EXPECT_EQ(second.getColor().a, 255);
}

} // namespace
