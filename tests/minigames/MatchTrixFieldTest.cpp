/*
 * Covers the data behind the MatchTrix field: the grid and the pictures it owns, the reaction
 * lookups, the score, the activity counts and the HUD list. Cells own their pictures through
 * unique_ptr, but point to an arriving picture without owning it. CountedPicture makes each
 * deletion visible, so a leak or a double deletion shows up as a wrong count. The lookup and score
 * tests need no grid and run through tables of inputs and expected results.
 */
#include "minigames/matchtrix/EltsGrid.h"
#include "minigames/matchtrix/HudElements.h"
#include "minigames/matchtrix/MatchTrixActivity.h"
#include "minigames/matchtrix/MatchTrixScore.h"
#include "minigames/matchtrix/ReactionLookups.h"
#include "minigames/matchtrix/RenderedTetrisElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A picture without a widget that counts its deletion.
class CountedPicture : public RenderedTetrisElement {
public:
    // The counter is held by reference and must outlive the picture, so the tests declare it
    // before the grid or list that owns the pictures.
    explicit CountedPicture(int& deleted) : RenderedTetrisElement(nullptr), m_deleted(deleted) { }
    ~CountedPicture() override { ++m_deleted; }

private:
    int& m_deleted;
};

TEST(MatchTrixField, ResizeDeletesThePicturesAndKeepsTheMarks)
{
    int deleted = 0;
    EltsGrid grid;
    grid.resize(2, 2);
    grid.at(0, 0).setPicture(std::make_unique<CountedPicture>(deleted));
    grid.at(1, 1).setPicture(std::make_unique<CountedPicture>(deleted));
    RenderedTetrisElement* falling = grid.at(1, 1).getPicture();
    // The cell above waits for the picture that the cell at (1, 1) owns. This is a plain pointer,
    // so resize must clear it along with the pictures or it would point to deleted memory.
    grid.at(1, 0).setArriving(falling);
    grid.at(1, 0).setBlockedFor(0.5f);
    grid.at(1, 1).setProperty(0, "Steam");
    EXPECT_TRUE(grid.holdsPicture(falling));
    EXPECT_TRUE(grid.awaitsPicture(falling));
    // Empty cells hold a null pointer, so a plain comparison would find null in them. Asking for
    // null must give false.
    EXPECT_FALSE(grid.holdsPicture(nullptr));
    EXPECT_FALSE(grid.awaitsPicture(nullptr));

    // Both pictures are deleted here, so falling must not be used from now on. The first argument
    // is the width and the second the number of rows.
    grid.resize(3, 4);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(grid.getWidth(), 3);
    EXPECT_EQ(grid.getHeight(), 4);
    ASSERT_EQ(grid.getRows().size(), 4u);
    for (const std::vector<GridElement>& row : grid.getRows()) {
        ASSERT_EQ(row.size(), 3u);
        for (const GridElement& cell : row) {
            EXPECT_EQ(cell.getPicture(), nullptr);
            EXPECT_EQ(cell.getArriving(), nullptr);
            EXPECT_EQ(cell.getBlockedFor(), 0.0f);
        }
    }
    EXPECT_EQ(grid.at(1, 1).getProperty(0), "Steam"); // marks are kept
    EXPECT_FALSE(grid.at(2, 3).hasProperty(0));       // a new cell is empty

    // Shrinking drops the cells that no longer fit.
    grid.resize(1, 1);
    EXPECT_EQ(grid.getRows().size(), 1u);
    EXPECT_EQ(grid.getRows()[0].size(), 1u);
    // A negative width counts as 0, but the two rows are still made, each without cells.
    grid.resize(-3, 2);
    EXPECT_EQ(grid.getWidth(), 0);
    EXPECT_EQ(grid.getRows().size(), 2u);
    EXPECT_TRUE(grid.getRows()[0].empty());
}

TEST(MatchTrixField, DestroyingTheGridDeletesItsPictures)
{
    int deleted = 0;
    {
        EltsGrid grid;
        grid.resize(6, 7);
        grid.at(5, 6).setPicture(std::make_unique<CountedPicture>(deleted));
        // A picture handed over is no longer the cell's.
        std::unique_ptr<RenderedTetrisElement> moved = grid.at(5, 6).takePicture();
        grid.at(0, 6).setPicture(std::move(moved));
        grid.at(0, 0).setPicture(std::make_unique<CountedPicture>(deleted));
        grid.clear();
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(grid.getWidth(), 6); // the size stays
        // Put in after clear and left there, so the third deletion must come from the grid's
        // destructor.
        grid.at(3, 3).setPicture(std::make_unique<CountedPicture>(deleted));
    }
    EXPECT_EQ(deleted, 3);

    Grid<int> plain;
    plain.resize(2, 3);
    plain.at(1, 2) = 7;
    // The plain grid's clear also drops the size, unlike that of the picture grid above, which
    // stays 6 wide.
    plain.clear();
    EXPECT_EQ(plain.getWidth(), 0);
    EXPECT_TRUE(plain.getRows().empty());
}

TEST(MatchTrixField, PartnersInOrderOfFirstAppearance)
{
    // The first two names react with each other, in either position. For B the rows give A, C, B
    // and C again; the second C is skipped, which leaves A, C, B. B is its own partner through the
    // third row.
    const std::vector<MatchTrixReaction> reactions = {{"A", "B", "X", "", ""},
                                                      {"B", "C", "Y", "", ""},
                                                      {"B", "B", "Z", "", ""},
                                                      {"C", "B", "W", "", ""}};
    struct Case {
        const char* name;
        std::vector<std::string> partners;
    } const cases[] = {
        {"B", {"A", "C", "B"}}, {"A", {"B"}}, {"C", {"B"}}, {"D", {}}, {"", {}},
    };
    for (const Case& c : cases) {
        // Starts with an old entry to show that the function empties the list before it fills it.
        std::vector<std::string> partners = {"left over"};
        reactionPartners(c.name, reactions, partners);
        EXPECT_EQ(partners, c.partners) << c.name;
    }
}

TEST(MatchTrixField, PairFoundInEitherOrder)
{
    const std::vector<MatchTrixReaction> reactions = {{"A", "B", "X", "", ""},
                                                      {"B", "C", "Y", "Y2", ""},
                                                      {"C", "B", "W", "", ""}};
    struct Case {
        const char* a;
        const char* b;
        int index; // -1: none
    } const cases[] = {
        {"C", "B", 1}, {"B", "C", 1}, {"B", "A", 0}, {"A", "C", -1}, {"", "", -1}, {"B", "B", -1},
    };
    for (const Case& c : cases) {
        // The result points into the list passed in, not to a copy, so the addresses can be
        // compared. It is good only as long as that list is alive and unchanged.
        const MatchTrixReaction* found = findReactionPair(reactions, c.a, c.b);
        EXPECT_EQ(found, c.index < 0 ? nullptr : &reactions[static_cast<std::size_t>(c.index)]) << c.a << "+" << c.b;
    }
    EXPECT_EQ(findReactionPair({}, "A", "B"), nullptr);
}

TEST(MatchTrixField, ScoreAddsTheKindsPoints)
{
    struct Case {
        // Kind 2 brings 150 points and kind 1 brings 30. Kinds outside the table, such as -1 and
        // 7, add nothing and must not read past its ends.
        std::vector<int> kinds;
        int score;
    } const cases[] = {
        {{2, 2}, 300}, {{0, 1, 3}, 60}, {{7}, 0}, {{-1, 2}, 150}, {{}, 0},
    };
    for (const Case& c : cases) {
        MatchTrixScore score;
        for (int kind : c.kinds)
            score.add(kind);
        EXPECT_EQ(score.getScore(), c.score);
        EXPECT_EQ(score.getPending(), c.score);
    }
    MatchTrixScore score;
    // The pending points are a second count that can be set on its own; add raises it by the same
    // 30.
    score.setPending(0);
    score.add(1);
    EXPECT_EQ(score.getPending(), 30);
}

TEST(MatchTrixField, ActivityRollsOver)
{
    MatchTrixActivity activity;
    ASSERT_EQ(activity.counts.size(), 1u);
    EXPECT_EQ(activity.windowLength, 5.0f);
    activity.counts[0].current = 4;
    activity.counts[0].previous = 9;
    // Only one entry exists at first. Using key 2 adds another, and rollOver must carry that one
    // along too.
    activity.counts[2].current = 1;
    // The current count becomes the previous one and starts again from 0. What was in previous
    // before, the 9, is lost.
    activity.rollOver();
    EXPECT_EQ(activity.counts[0].previous, 4.0f);
    EXPECT_EQ(activity.counts[0].current, 0.0f);
    EXPECT_EQ(activity.counts[2].previous, 1.0f);
    // Nothing was counted since the last call, so the 4 must give way to 0 and not linger.
    activity.rollOver();
    EXPECT_EQ(activity.counts[0].previous, 0.0f);
}

TEST(MatchTrixField, HudDeletesItsNodes)
{
    int deleted = 0;
    {
        HudElements hud;
        hud.add(std::make_unique<CountedPicture>(deleted));
        hud.add(std::make_unique<CountedPicture>(deleted));
    }
    // Checked after the inner block, because the list deletes its nodes when it is destroyed
    // itself.
    EXPECT_EQ(deleted, 2);
}

} // namespace
