/*
 * Checks how anchor names become codes and how a parent Widget places its children by them.
 * parseAnchor() turns a name into a code, setAnchor() stores it on a child, and the parent's
 * update() works out positions in the order the children were added, along a horizontal or
 * vertical flow. That step runs only while the layout is marked dirty, so a change that does not
 * mark the parent has no effect until setLayoutDirty() is called.
 */
#include "render/widgets/Anchor.h"
#include "render/widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(Anchor, NamesToCodes)
{
    struct Case {
        const char* name;
        unsigned code;
    };
    // The lowest hex digit is the horizontal place, 1 west, 2 centre, 3 east, and the next the
    // vertical, 1 north, 2 centre, 3 south; 0 leaves that axis alone. Above them stands 0x200, or
    // 0x100 with a trailing "s", and a leading "*" adds 0x400: "*W" is 0x400 + 0x221 = 0x621. Case
    // matters and the whole name must match, so "w" and "NNW" get no place at all.
    const Case cases[] = {
        {"NW", 0x211}, {"N", 0x212},   {"NE", 0x213},  {"W", 0x221},   {"C", 0x222},   {"E", 0x223},
        {"SW", 0x231}, {"S", 0x232},   {"SE", 0x233},  {"CH", 0x202},  {"CV", 0x220},  {"NWs", 0x111},
        {"Ns", 0x112}, {"NEs", 0x113}, {"Ws", 0x121},  {"Cs", 0x122},  {"Es", 0x123},  {"SWs", 0x131},
        {"Ss", 0x132}, {"SEs", 0x133}, {"CHs", 0x102}, {"CVs", 0x120}, {"*W", 0x621},  {"*CHs", 0x502},
        {"w", 0x200},  {"", 0x200},    {"*", 0x600},   {"*nw", 0x600}, {"NNW", 0x200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseAnchor(c.name), c.code) << c.name;
    EXPECT_FALSE(anchor::isAnchored(parseAnchor("unknown")));
    EXPECT_TRUE(anchor::mirrored(parseAnchor("*E")));
}

// A child before layout. Its x and y survive on an axis that the anchor leaves alone.
struct ChildSpec {
    const char* anchor;
    ofRectangle rect;
    bool visible = true;
};

struct ArrangeCase {
    const char* what;
    bool horizontal;
    ofRectangle parent;
    std::vector<ChildSpec> children;
    std::vector<ofPoint> positions;
};

TEST(Arrangement, Table)
{
    // In a row, W children fill from the left and E children from the right: 300 - 50 = 250, then
    // 250 - 60 = 190. C children are centred as one block, (300 - 40 - 60) / 2 = 100, but each by
    // itself across the flow: (50 - 10) / 2 = 20 and (50 - 20) / 2 = 15. In a stack the first S
    // child takes the bottom edge, 200 - 50 = 150, and the next sits above it at 130. Snapping
    // turns (100 - 33) / 2 = 33.5 into 33.
    const ArrangeCase cases[] = {
        {"left and right in a row",
         true,
         {0, 0, 300, 40},
         {{"W", {0, 0, 50, 10}}, {"W", {0, 0, 50, 10}}, {"E", {0, 0, 50, 10}}},
         {{0, 15}, {50, 15}, {250, 15}}},
        {"right-anchored line up leftwards",
         true,
         {0, 0, 300, 40},
         {{"NE", {0, 0, 50, 10}}, {"NE", {0, 0, 60, 10}}},
         {{250, 0}, {190, 0}}},
        {"centred block",
         true,
         {0, 0, 300, 50},
         {{"C", {0, 0, 40, 10}}, {"C", {0, 0, 60, 20}}},
         {{100, 20}, {140, 15}}},
        {"vertical stack top and bottom",
         false,
         {0, 0, 100, 200},
         {{"N", {0, 0, 10, 30}}, {"S", {0, 0, 10, 50}}, {"S", {0, 0, 10, 20}}},
         {{45, 0}, {45, 150}, {45, 130}}},
        {"vertical centred block",
         false,
         {0, 0, 100, 200},
         {{"C", {0, 0, 10, 40}}, {"C", {0, 0, 10, 60}}},
         {{45, 50}, {45, 90}}},
        {"CH snaps, CHs does not", true, {0, 0, 100, 100}, {{"CH", {7, 9, 33, 10}}}, {{33, 9}}},
        {"CHs keeps the half", true, {0, 0, 100, 100}, {{"CHs", {7, 9, 33, 10}}}, {{33.5f, 9}}},
        {"CV keeps x", true, {0, 0, 100, 100}, {{"CV", {7, 9, 10, 30}}}, {{7, 35}}},
        {"hidden child takes no room",
         true,
         {0, 0, 300, 40},
         {{"W", {0, 0, 50, 10}, false}, {"W", {3, 4, 50, 10}}},
         {{0, 0}, {0, 15}}},
        {"mirrored W does not snap", true, {0, 0, 101, 41}, {{"*W", {0, 0, 50, 10}}}, {{0, 15.5f}}},
        {"unknown name stays put", true, {0, 0, 300, 40}, {{"w", {12, 13, 50, 10}}}, {{12, 13}}},
    };
    for (const ArrangeCase& c : cases) {
        Widget parent;
        parent.setRect(c.parent);
        parent.setHorizontalFlow(c.horizontal);
        std::vector<Widget*> children;
        for (const ChildSpec& wanted : c.children) {
            auto child = std::make_unique<Widget>();
            child->setRect(wanted.rect);
            child->setAnchor(parseAnchor(wanted.anchor));
            child->setVisible(wanted.visible);
            // Ownership moves to the parent; the returned plain pointer is kept for the checks and
            // is valid only while the parent lives.
            children.push_back(parent.addOwnedChild(std::move(child)));
        }
        parent.update(ZTime::zero);
        for (std::size_t i = 0; i < children.size(); ++i) {
            EXPECT_FLOAT_EQ(children[i]->getRect().x, c.positions[i].x) << c.what << " child " << i;
            EXPECT_FLOAT_EQ(children[i]->getRect().y, c.positions[i].y) << c.what << " child " << i;
        }
    }
}

TEST(Arrangement, RunsOnlyWhenTheLayoutIsDirty)
{
    // No flow is set, so the 50 expected at the end also relies on the horizontal flow being the
    // default.
    Widget parent;
    parent.setRect({0, 0, 300, 40});
    auto a = std::make_unique<Widget>();
    a->setRect({0, 0, 50, 10});
    a->setAnchor(parseAnchor("W"));
    Widget* first = parent.addOwnedChild(std::move(a));
    auto b = std::make_unique<Widget>();
    b->setRect({0, 0, 50, 10});
    b->setAnchor(parseAnchor("W"));
    Widget* second = parent.addOwnedChild(std::move(b));
    // Hidden before the first layout, so the second child starts at the left edge as if it were
    // alone.
    first->setVisible(false);
    parent.update(ZTime::zero);
    EXPECT_FLOAT_EQ(second->getRect().x, 0);

    first->setVisible(true);
    parent.update(ZTime::zero);
    EXPECT_FLOAT_EQ(second->getRect().x, 0) << "showing a child does not mark the parent";

    // Marking by hand makes the next update() count the first child again, which moves the second
    // to 0 + 50 = 50. The same update() clears the mark.
    parent.setLayoutDirty();
    parent.update(ZTime::zero);
    EXPECT_FLOAT_EQ(second->getRect().x, 50);
    EXPECT_FALSE(parent.isLayoutDirty());
}

} // namespace
