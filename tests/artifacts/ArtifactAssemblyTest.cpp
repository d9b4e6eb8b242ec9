/*
 * Runs the artifact assembly screen in its landscape and portrait forms: filling slots,
 * submitting, dragging, hints, panes, and the completion and share boxes. The fixture queues the
 * artifact's id, builds the screen, shows it and keeps it in a single owner, while a listener
 * counts the events that the screen posts. Tests act through commands, named events or direct
 * calls, then check the slots, the attempts, the hint stock and those counts. A test that needs a
 * second screen hides and releases the first one before it.
 */
#include "AssemblyFixture.h"

#include "../screens/MenuTestSupport.h"

#include "artifacts/ArtCompleteWidget.h"
#include "artifacts/ElementHintControl.h"
#include "artifacts/FiftyFiftyHintControl.h"
#include "artifacts/GroupHintControl.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "goods/hints/HintItem.h"
#include "play/groups/GroupImage.h"
#include "play/pictures/ElementImage.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"
#include "support/RecordingSocialHandlers.h"

#include <tinyxml.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using artifacttest::AssemblyTest;
using artifacttest::buildScreen;
using testing::ElementsAre;

// Records the events the screen posts.
class ScreenEar : public EventListener {
public:
    ScreenEar()
    {
        for (const char* name : {"EFF_SUBMIT_FAILED", "event_artifact_creation", "event_artifact_creation_attempt",
                                 "HINT_HIDE", "show_alphabet", "hide_alphabet"})
            listen(name);
    }
    bool processEvent(Event* event) override
    {
        ++counts[event->name];
        return false;
    }
    // Reading a name that was never counted gives 0, so a test can also check that an event did
    // not come.
    std::map<std::string, int> counts;
};

// The landscape form with its drag copy reachable.
class TestLandscape : public ArtifactsLandscapeLayout {
public:
    using ArtifactsLayout::startDragCopy;
};

// Fire is needed twice, so the data tells a comparison of counts from one of names: Earth, Earth,
// Fire has the right names and is still a wrong set.
constexpr const char* kForge = R"(<Artifact id="forge"><Name>ART_FORGE</Name><Enigma>ART_FORGE_RIDDLE</Enigma>
<Elements>Fire, Earth, Fire</Elements></Artifact>)";

class ScreenTest : public AssemblyTest {
protected:
    // Runs 90 frames of a sixtieth of a second, 1.5 seconds in all, so that boxes have come up or
    // gone before a check looks at them.
    static void settle(Widget& screen)
    {
        for (int i = 0; i < 90; ++i)
            screen.update(ZTime::fromSeconds(1.0 / 60));
    }
    template <class Screen> Screen& show(const std::string& id = "forge")
    {
        // A test that needs other artifact data calls makeManager before show(), and this default
        // then stays out of its way.
        if (!manager)
            makeManager(kForge);
        // The screen learns from this message which artifact it is for, so the id is queued before
        // the screen is built and shown.
        screenServices().messageQueue().addMessage(ArtifactsLayout::kArtifactIdList, id);
        auto made = buildScreen<Screen>();
        Screen& screen = *made;
        owned = std::move(made);
        screen.onShow();
        return screen;
    }
    // Fills the slots from the first one on. Fewer names leave the later slots as they were; more
    // names than slots would index past the end, as nothing checks for it.
    void place(ArtifactsLayout& screen, const std::vector<std::string>& names)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            screen.getSlots()[i]->setElement(new ElementImage(names[i], names[i]));
    }
    // Reads the slots back in order. A slot without an element picture gives an empty string, so
    // the result shows the position of each element and not just which ones are there.
    std::vector<std::string> placed(ArtifactsLayout& screen)
    {
        std::vector<std::string> names;
        for (ElementSlot* slot : screen.getSlots()) {
            const auto* picture = dynamic_cast<const BaseElementImage*>(slot->getElementWidget());
            names.push_back(picture != nullptr ? picture->getElementName() : "");
        }
        return names;
    }
    // Looks at the child of a button that draws one of its states. Both names must exist, because
    // the results of findChild are used without a check.
    bool visible(Widget& screen, const char* button, const char* state)
    {
        return screen.findChild(button, true)->findChild(state)->isVisible();
    }

    void TearDown() override
    {
        // Some tests release the screen themselves, hence the check. The screen is hidden before
        // it is destroyed, and it goes before the base fixture takes down what it was built on.
        if (owned)
            owned->onHide();
        owned.reset();
        AssemblyTest::TearDown();
    }

    std::unique_ptr<Widget> owned;
    ScreenEar ear;
};

TEST_F(ScreenTest, TheRightElementsInAnyOrderOpenTheArtifactOnce)
{
    device->gameType = 16;
    auto& screen = show<ArtifactsLandscapeLayout>();
    ASSERT_EQ(screen.getSlots().size(), 3u) << "as many slots as the artifact has elements";
    EXPECT_FALSE(screen.findChild("slot_4", true)->isVisible());
    EXPECT_EQ(static_cast<Label*>(screen.findChild("enigma", true))->getText(), "ART_FORGE_RIDDLE");
    EXPECT_TRUE(visible(screen, "submit", "disabled"));
    // The artifact lists Fire, Earth, Fire. The set matches in another order because it is
    // compared by what it holds, not slot by slot.
    place(screen, {"Earth", "Fire", "Fire"});
    EXPECT_TRUE(visible(screen, "submit", "normal"));
    EXPECT_TRUE(visible(screen, "reset_all", "normal"));
    EXPECT_TRUE(screen.processCommand("submit", {}));
    EXPECT_TRUE(manager->find("forge")->isOpened());
    EXPECT_EQ(ear.counts["event_artifact_creation"], 1);
    EXPECT_NE(savedText().find("<Opened>1</Opened>"), std::string::npos) << savedText();
    EXPECT_FALSE(visible(screen, "submit", "normal")) << "an opened artifact offers no submission";
    // A submission for an opened artifact does nothing: no second creation event, no failure and
    // no attempt spent. The successful one was free as well, so the count below is still the full
    // 100.
    screen.submit();
    EXPECT_EQ(ear.counts["event_artifact_creation"], 1);
    EXPECT_EQ(ear.counts["EFF_SUBMIT_FAILED"], 0);
    EXPECT_EQ(screen.getSubmitControl()->getAttempts(), 100);
}

TEST_F(ScreenTest, AWrongSetSpendsOneAttemptAndStaysInTheSlots)
{
    device->gameType = 16;
    auto& screen = show<ArtifactsLandscapeLayout>();
    place(screen, {"Earth", "Earth", "Fire"});
    // The failure takes the attempts from 100 to 99 but leaves the pictures where they are. It is
    // the slot_clear command further down that empties the slots.
    screen.submit();
    EXPECT_FALSE(manager->find("forge")->isOpened());
    EXPECT_EQ(screen.getSubmitControl()->getAttempts(), 99);
    EXPECT_EQ(ear.counts["EFF_SUBMIT_FAILED"], 1);
    EXPECT_EQ(ear.counts["event_artifact_creation_attempt"], 1);
    EXPECT_THAT(placed(screen), ElementsAre("Earth", "Earth", "Fire"));
    EXPECT_TRUE(screen.processCommand("slot_clear", {}));
    EXPECT_THAT(placed(screen), ElementsAre("", "", ""));
    EXPECT_TRUE(visible(screen, "reset_all", "disabled"));
}

// A submission without an attempt left was taken as long as the command came: it is
// refused in code, not only by the button.
TEST_F(ScreenTest, WithNoAttemptLeftOnlyBuyShowsAndASubmissionIsRefused)
{
    device->gameType = 16;
    auto& screen = show<ArtifactsLandscapeLayout>();
    place(screen, {"Earth", "Earth", "Fire"});
    // A failed set stays in the slots, so placing it once is enough for a hundred failures, which
    // use up all 100 attempts.
    for (int i = 0; i < 100; ++i)
        screen.submit();
    EXPECT_EQ(screen.getSubmitControl()->getAttempts(), 0);
    EXPECT_FALSE(visible(screen, "submit", "disabled"));
    EXPECT_FALSE(visible(screen, "submit", "normal"));
    EXPECT_TRUE(visible(screen, "submit", "buy"));
    screen.processCommand("slot_clear", {});
    place(screen, {"Earth", "Fire", "Fire"});
    // This call goes past the hidden button straight to the screen. The refusal is not counted as
    // a failed try either, so the failure count stays at 100.
    screen.submit();
    EXPECT_EQ(ear.counts["EFF_SUBMIT_FAILED"], 100);
    EXPECT_FALSE(manager->find("forge")->isOpened()) << "the right set waits for the next attempt";
}

// The pane commands reached the pane controller under the pane's name, which it does not
// know: the hints never opened.
TEST_F(ScreenTest, TheHintsPaneOpensAndClosesOverTheAlphabet)
{
    auto& screen = show<ArtifactsLandscapeLayout>();
    PaneControllerWidget* left = screen.getLeftPanes();
    ASSERT_NE(left, nullptr);
    // Takes the place of the fixture's settle inside this test, with one second instead of one and
    // a half.
    const auto settle = [&] {
        for (int i = 0; i < 60; ++i)
            screen.update(ZTime::fromSeconds(1.0 / 60));
    };
    settle(); // the first pane comes with the first frames
    EXPECT_EQ(left->getCurrentPane(), "alphabet");
    EXPECT_TRUE(screen.processCommand("change_pane", {"hints"}));
    settle();
    EXPECT_EQ(left->getCurrentPane(), "hints");
    screen.processCommand("change_pane", {"hints"});
    settle();
    EXPECT_EQ(left->getCurrentPane(), "alphabet") << "the hints button again closes them";
    // Without an argument the command still switches the hints, here from closed to open.
    screen.processCommand("change_pane", {});
    settle();
    EXPECT_EQ(left->getCurrentPane(), "hints");
    EXPECT_TRUE(screen.processCommand("back", {}));
    settle();
    EXPECT_EQ(left->getCurrentPane(), "alphabet") << "back first closes the hints";
}

TEST_F(ScreenTest, TheDropReachIsAThirdAndABitOfTheSmallerHalfSide)
{
    struct Case {
        float width, height, reach;
    };
    // The reach is 0.35 of half the smaller side: 80 x 80 gives 40 * 0.35 = 14, and 100 x 60 gives
    // 30 * 0.35 = 10.5. A picture with no width yet has no reach at all.
    for (const Case& c : {Case{80, 80, 14}, Case{100, 60, 10.5f}, Case{0, 80, 0}})
        EXPECT_FLOAT_EQ(ArtifactsLayout::dropReach(c.width, c.height), c.reach) << c.width << "x" << c.height;
}

TEST_F(ScreenTest, ADropFindsTheNearestSlotWithinReachAndTiesGoToTheEarlierOne)
{
    auto& screen = show<TestLandscape>();
    struct Case {
        const char* what;
        ofPoint point; // the finger, where the picture's centre goes
        const char* slot;
    };
    // Frames of 80 x 80 at x = 400 + 88 i, y = 300; an 80 x 80 picture reaches 14 beyond
    // the frame's half side: 54 from the centre.
    const Case cases[] = {
        {"on slot 2", {528, 340}, "slot_2"},
        {"between slots 1 and 2", {484, 340}, "slot_1"},
        {"just within, below slot 1", {440, 394}, "slot_1"},
        {"just out, below slot 1", {440, 395}, ""},
        {"far away", {100, 100}, ""},
    };
    // Slot 1 has its centre at (440, 340) and slot 2 at (528, 340). The point at x = 484 is 44
    // from both, so the earlier slot wins. Below slot 1, y = 394 is exactly 54 away and still
    // counts, while 395 is 55 away and does not.
    for (const Case& c : cases) {
        auto picture = std::make_unique<ElementImage>("Fire", "Fire");
        picture->setRect(ofRectangle(0, 0, 80, 80));
        screen.startDragCopy(picture.get());
        ASSERT_NE(screen.getDraggedPicture(), nullptr);
        // The copy is sized as well, because the reach follows from the size of the picture being
        // dragged.
        screen.getDraggedPicture()->setRect(ofRectangle(0, 0, 80, 80));
        screen.moveDragged(c.point);
        ElementSlot* slot = screen.findDropSlot();
        EXPECT_EQ(slot != nullptr ? slot->getName() : std::string(), c.slot) << c.what;
        screen.touchUp(c.point);
        EXPECT_EQ(screen.getDraggedPicture(), nullptr) << c.what;
        // Empties the slot that a hit has filled, so that the next row finds the same free slots.
        screen.processCommand("slot_clear", {});
    }
    // Three of the five rows end in a slot, and each of those posts the event once. The two misses
    // and the clearing between rows add nothing.
    EXPECT_EQ(ear.counts["HINT_HIDE"], 3);
}

TEST_F(ScreenTest, AnElementDraggedOutOfASlotEmptiesItAndGoesWhereItIsDropped)
{
    auto& screen = show<TestLandscape>();
    place(screen, {"Earth", "Fire"});
    struct Case {
        const char* what;
        std::size_t from;
        ofPoint release;
        std::vector<std::string> after;
    };
    // Slot 3's frame centre is (616, 340); far away nothing takes the picture.
    const Case cases[] = {
        {"slot 1 into slot 3", 0, {616, 340}, {"", "Fire", "Earth"}},
        {"slot 3 far away", 2, {100, 600}, {"", "Fire", ""}},
    };
    // The rows share one screen and build on each other: the first leaves Earth in slot 3, and the
    // second drags it out from there.
    for (const Case& c : cases) {
        ElementSlot* from = screen.getSlots()[c.from];
        Widget* held = from->getElementWidget();
        ASSERT_NE(held, nullptr) << c.what;
        // The slot gives up its picture when the drag begins, before anyone knows where it will
        // end. A release away from the slots therefore loses the element, as the second row shows.
        dispatchNamedEvent(ElementSlot::kDraggedEvent, from, held);
        EXPECT_TRUE(from->isEmpty()) << c.what;
        ASSERT_NE(screen.getDraggedPicture(), nullptr) << c.what;
        screen.touchMoved(c.release);
        EXPECT_TRUE(screen.getDraggedPicture()->isVisible()) << c.what;
        screen.touchUp(c.release);
        EXPECT_EQ(screen.getDraggedPicture(), nullptr) << c.what;
        EXPECT_EQ(placed(screen), c.after) << c.what;
    }
}

struct FiftyCase {
    const char* what;
    int others;   // offered elements the artifact does not need
    int required; // offered elements it needs
    // One expected size for each use in turn, where a use works on the list that the one before it
    // left.
    std::vector<int> sizes;
};

TEST_F(ScreenTest, FiftyFiftyHalvesAtMostAndKeepsTheRequired)
{
    openElement("Steam");
    openElement("Mud");
    const Game::ElementMap& opened = flow->getOpenedElementNames();
    const std::vector<std::string> requiredNames = {"Air", "Earth", "Fire", "Water", "Steam", "Mud"};
    // A use takes away half, but never a required element. Of 10 with 3 required, 5 stay. Of 4
    // with 3 required, half would leave 2, so just the one spare element goes and 3 stay. Of 20
    // with 2 required, two uses leave 10 and then 5.
    const FiftyCase cases[] = {
        {"10 with 3 required", 7, 3, {5}},
        {"4 with 3 required", 1, 3, {3}},
        {"only required", 0, 3, {3, 3}},
        {"20 with 2 required, twice", 18, 2, {10, 5}},
        {"empty", 0, 0, {0}},
    };
    for (const FiftyCase& c : cases) {
        Game::ElementMap list;
        std::vector<Game::ElementInfo*> required;
        for (int i = 0; i < c.required; ++i) {
            Game::ElementInfo* record = opened.at(requiredNames[i]);
            required.push_back(record);
            list.emplace(requiredNames[i], record);
        }
        // These entries have no record behind them, so the reduction must cope with a null record
        // for an element that is not required.
        for (int i = 0; i < c.others; ++i)
            list.emplace("other_" + std::to_string(100 + i), nullptr);
        for (int size : c.sizes) {
            list = FiftyFiftyHintControl::reduce(list, required);
            EXPECT_EQ(static_cast<int>(list.size()), size) << c.what;
            for (const Game::ElementInfo* record : required)
                EXPECT_TRUE(list.contains(record->getName())) << c.what;
        }
    }
}

TEST_F(ScreenTest, FiftyFiftySpendsOnlyWhenTheAlphabetShrank)
{
    const std::uint64_t start = good("ha_fifty_fifty").getAmount();
    // The amount is unsigned, so an empty stock would make start - 1 wrap to a huge number. The
    // check stops the test before that.
    ASSERT_GT(start, 0u);
    auto& screen = show<ArtifactsPortraitLayout>();
    ASSERT_EQ(ArtifactsLayout::artifactAlphabetList().size(), 4u);
    screen.processCommand("hint", {"ha_fifty_fifty"});
    // Air, Earth, Fire, Water with Earth and Fire required: two go.
    EXPECT_EQ(ArtifactsLayout::artifactAlphabetList().size(), 2u);
    EXPECT_EQ(good("ha_fifty_fifty").getAmount(), start - 1);
    EXPECT_EQ(ear.counts["show_alphabet"], 1) << "the portrait alphabet comes in";
    screen.processCommand("hint", {"ha_fifty_fifty"});
    EXPECT_EQ(ArtifactsLayout::artifactAlphabetList().size(), 2u);
    EXPECT_EQ(good("ha_fifty_fifty").getAmount(), start - 1) << "only required left: free";
}

// The group hint was charged even when it showed no group.
TEST_F(ScreenTest, TheGroupHintSpendsOnlyWhenItShowedAGroup)
{
    const std::uint64_t start = good("ha_show_group").getAmount();
    ASSERT_GT(start, 0u);
    auto& screen = show<ArtifactsLandscapeLayout>();
    screen.useHint("ha_show_group");
    Widget* cells = screen.findChild("groups", true);
    std::vector<std::string> shown;
    // A cell that is empty or holds something other than a group tile is noted as an empty string,
    // which lets all the cells be compared as one list.
    for (Widget* cell : cells->getChildren()) {
        const auto* tile = cell->getChildren().empty() ? nullptr : dynamic_cast<GroupImage*>(cell->getChildren()[0]);
        shown.push_back(tile != nullptr ? tile->getGroupName() : "");
    }
    // Fire, Earth and Fire each get a tile of their own, although all three show the same group.
    // The other three cells stay empty.
    EXPECT_THAT(shown, ElementsAre("Basics", "Basics", "Basics", "", "", ""));
    EXPECT_EQ(good("ha_show_group").getAmount(), start - 1);
    // A drop into a slot ends the hint and clears the cells.
    screen.processCommand("hint", {"ha_show_group"});
    EXPECT_EQ(good("ha_show_group").getAmount(), start - 1) << "an active hint is not used again";
    // A named "HINT_HIDE" ends only the hint of that name.
    const std::string other = "ha_fifty_fifty";
    dispatchNamedEvent(ArtifactsLayout::kHintHideEvent, this, &other);
    EXPECT_FALSE(cells->getChildren()[0]->getChildren().empty());
    const std::string own = "ha_show_group";
    dispatchNamedEvent(ArtifactsLayout::kHintHideEvent, this, &own);
    EXPECT_TRUE(cells->getChildren()[0]->getChildren().empty());
    screen.useHint("ha_show_group");
    EXPECT_EQ(good("ha_show_group").getAmount(), start - 2);
    // An event without a name ends the active hint whatever it is called. Before this the hint had
    // been used a second time, which is why the stock is down by two.
    dispatchNamedEvent(ArtifactsLayout::kHintHideEvent, this);
    EXPECT_TRUE(cells->getChildren()[0]->getChildren().empty());
    screen.onHide();
    owned.reset();

    // An unknown artifact has no elements and so no group to show. The hint must leave the stock
    // where the two earlier uses put it.
    show<ArtifactsLandscapeLayout>("no_such_artifact").useHint("ha_show_group");
    EXPECT_EQ(good("ha_show_group").getAmount(), start - 2);
}

TEST_F(ScreenTest, TheElementHintNeverOverfills)
{
    // The loop below uses the hint 24 times, and the added stock keeps it from running out
    // halfway.
    good("ha_show_ele").add(100, false);
    const std::uint64_t start = good("ha_show_ele").getAmount();
    auto& screen = show<ArtifactsLandscapeLayout>();
    struct Case {
        std::vector<std::string> before;
        std::string missing;
    };
    // Two slots are filled and the third is free. Where one Fire is already placed, the missing
    // element is a second Fire, so a hint that compared names alone would choose wrongly.
    const Case cases[] = {{{"Fire", "Fire"}, "Earth"}, {{"Fire", "Earth"}, "Fire"}, {{"Earth", "Fire"}, "Fire"}};
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            // The seed is set before each use so that a failure can be repeated. With one element
            // missing there is one right answer, whatever the random numbers are.
            Random::seed(seed);
            screen.processCommand("slot_clear", {});
            place(screen, c.before);
            screen.useHint("ha_show_ele");
            EXPECT_EQ(placed(screen)[2], c.missing) << c.before[0] << "," << c.before[1] << " seed " << seed;
        }
    }
    const std::uint64_t left = good("ha_show_ele").getAmount();
    // Three rows with eight seeds each make 24 uses, charged one apiece.
    EXPECT_EQ(left, start - 24);
    screen.useHint("ha_show_ele"); // every slot filled
    EXPECT_EQ(good("ha_show_ele").getAmount(), left);
    EXPECT_EQ(ear.counts["HINT_HIDE"], 0) << "the hint's own placement is no drop";
}

TEST_F(ScreenTest, TheBubbleKeepsToTheScreenNearItsEdges)
{
    struct Case {
        const char* what;
        float buttonX;
        float x;
        bool tailMoves;
    };
    // The anchor at (250, 412) of a bubble whose "bkg" is 500 wide, on a 768 wide screen.
    const Case cases[] = {
        {"middle", 384, 134, false},
        {"left edge", 100, -10, true},
        {"exactly -10", 240, -10, false},
        {"right edge", 700, 278, true},
    };
    // The bubble's x is the button's less the anchor's: 384 - 250 = 134. A button at 100 would
    // give -150, which is held at -10. One at 700 would give 450, held at 768 + 10 - 500 = 278.
    // The y is 900 - 412 = 488 throughout.
    for (const Case& c : cases) {
        std::optional<float> tail;
        const ofPoint pos =
            ArtifactsPortraitLayout::bubblePosition(ofPoint(c.buttonX, 900), ofPoint(250, 412), 500, 768, tail);
        EXPECT_FLOAT_EQ(pos.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(pos.y, 488) << c.what;
        EXPECT_EQ(tail.has_value(), c.tailMoves) << c.what;
        // The tail has a position of its own only when the bubble was held back, and then it is
        // the button's x, so it still points at the button. A bubble at exactly -10 was not moved
        // and gives none.
        if (tail)
            EXPECT_FLOAT_EQ(*tail, c.buttonX) << c.what;
    }
}

TEST_F(ScreenTest, OnSteamTheLandscapeScreenSellsAHintThroughTheEnergyPurchase)
{
    screentest::RecordingCommands application("", true);
    HintItem row;
    TiXmlElement element("HintItem");
    element.SetAttribute("commodity", "ha_show_ele");
    row.loadFromXml("", &element);
    struct Case {
        const char* store;
        std::vector<std::string> calls;
        std::size_t boxes;
    };
    // On Steam the sale goes to the buy_energy command with the hint's name, and no box opens.
    // With the other store no command runs, and the goods show one box instead.
    const Case cases[] = {{"Steam", {"buy_energy|ha_show_ele"}, 0}, {"sandbox", {}, 1}};
    for (const Case& c : cases) {
        device->storeName = c.store;
        // Both recorders live through the whole test, so they are emptied before each row.
        application.calls.clear();
        goods.shown.clear();
        auto& screen = show<ArtifactsLandscapeLayout>();
        dispatchNamedEvent("event_artifact_need_buy_hint", &row, static_cast<Widget*>(&row));
        EXPECT_EQ(application.calls, c.calls) << c.store;
        EXPECT_EQ(goods.shown.size(), c.boxes) << c.store;
        screen.onHide();
        owned.reset();
    }
    // What is left here comes from the second row, since the recorder was cleared at its start.
    ASSERT_EQ(goods.shown.size(), 1u);
    EXPECT_EQ(goods.shown[0].message, "SHOP_NO_MANA") << "no mana and no store";
}

TEST_F(ScreenTest, PortraitTapsAnEmptySlotThenAnElement)
{
    auto& screen = show<ArtifactsPortraitLayout>();
    ElementImage picture("Earth", "Earth");
    screen.elementTouchUp(&picture, ofPoint(5, 5));
    EXPECT_THAT(placed(screen), ElementsAre("", "", "")) << "no slot targeted";
    const std::string click = "click";
    // A click on a slot makes it the target and brings in the alphabet. The next tap on an element
    // fills that slot, clears the target and closes the alphabet again, while the tap before this
    // click had nowhere to go.
    dispatchNamedEvent(ElementSlot::kSlotEvent, screen.getSlots()[1], &click);
    EXPECT_TRUE(screen.isAlphabetShown());
    EXPECT_EQ(screen.getTargetSlot(), screen.getSlots()[1]);
    screen.elementTouchUp(&picture, ofPoint(5, 5));
    EXPECT_THAT(placed(screen), ElementsAre("", "Earth", ""));
    EXPECT_FALSE(screen.isAlphabetShown());
    EXPECT_EQ(screen.getTargetSlot(), nullptr);
    EXPECT_EQ(ear.counts["hide_alphabet"], 1);
    // "back" first closes the alphabet.
    dispatchNamedEvent(ElementSlot::kSlotEvent, screen.getSlots()[0], &click);
    EXPECT_TRUE(screen.processCommand("back", {}));
    EXPECT_FALSE(screen.isAlphabetShown());
}

TEST_F(ScreenTest, ContinueReturnsToTheMenuWithTheArtifactSelected)
{
    auto& screen = show<ArtifactsLandscapeLayout>();
    auto* complete = dynamic_cast<ArtCompleteWidget*>(screen.findChild(ArtCompleteWidget::kName));
    ASSERT_EQ(complete, nullptr) << "made when the layout loads";
    auto made = std::make_unique<ArtCompleteWidget>();
    // The test screen comes without this widget, so it is added by hand. It must be in place and
    // shown before the submission whose completion it is to hold.
    complete = static_cast<ArtCompleteWidget*>(screen.addOwnedChild(std::move(made), 0));
    complete->onShow();
    place(screen, {"Fire", "Earth", "Fire"});
    screen.submit();
    EXPECT_TRUE(complete->isCompletionPending());
    EXPECT_EQ(complete->getArtifact(), manager->find("forge"));
    // The closing is reported to the widget directly, without a button press. It ends the pending
    // completion and leaves two messages for the menu: the artifact's id and the request to show
    // the right side.
    complete->dialogClosed(complete->getCompletionBox(), ArtCompleteWidget::kCompletionTag);
    EXPECT_FALSE(complete->isCompletionPending());
    MessageQueue& messages = screenServices().messageQueue();
    EXPECT_EQ(messages.takeMessage("opened_artifact"), "forge");
    EXPECT_EQ(messages.takeMessage("show_right"), "1");
}

// The share box's templates, as the layouts give them: the artifact's picture and one toggle
// per network.
constexpr const char* kShareBox = R"(<Dialog name="message_box" width="500" height="360">
  <ZImage name="icon" width="80" height="80" />
  <Button name="facebook_button" width="10" height="10"><State name="ON" /><State name="OFF" /></Button>
  <Button name="twitter_button" width="10" height="10"><State name="ON" /><State name="OFF" /></Button>
  <Button name="googleplus_button" width="10" height="10"><State name="ON" /><State name="OFF" /></Button>
  <Button name="left" width="10" height="10" /><Button name="middle" width="10" height="10" />
  <Button name="right" width="10" height="10" />
</Dialog>)";

TEST_F(ScreenTest, TheShareBoxPreselectsItsNetworkAndSharesTheToggledOnes)
{
    registerTextAndButtonTypes();
    registerImageWidgetTypes();
    device->setFile(application->aspectPath(ArtCompleteWidget::kShareTemplate), kShareBox);
    XmlDocumentCache::instance().clear(); // earlier screens found no template
    // Made before show(), which would otherwise load the default data, where the artifact has no
    // share texts.
    makeManager(R"(<Artifact id="forge"><Name>Forge</Name><Elements>Fire, Earth, Fire</Elements><Share>
  <twitter><Desc>Made a %s</Desc></twitter><facebook><Desc>Built a %s</Desc></facebook>
  <googleplus><Desc>Found a %s</Desc></googleplus></Share></Artifact>)");
    testsupport::RecordingSocialHandlers handlers;
    handlers.connected = {"googleplus"};
    auto& screen = show<ArtifactsLandscapeLayout>();
    widgets.currentLayout = &screen; // the dialog host works for the current screen only
    auto* complete = static_cast<ArtCompleteWidget*>(screen.addOwnedChild(std::make_unique<ArtCompleteWidget>(), 0));
    complete->onShow();
    // A missing button gives "(none)", so the comparison fails with a readable value instead of
    // going through a null pointer.
    const auto state = [complete](const char* button) {
        const auto* toggle = dynamic_cast<ZButton*>(complete->getShareBox()->findChild(button, true));
        return toggle != nullptr ? toggle->getState() : std::string("(none)");
    };
    struct Case {
        std::vector<std::string> toggle; // buttons clicked before confirming
        std::vector<std::string> shared; // networks shared to, in order
    };
    // Twitter starts on because the event names it, and googleplus because it is connected. A
    // click flips a toggle, so switching both off shares to nobody. Facebook comes first in the
    // second row although it was switched on last: the order of sharing is not the order of
    // switching.
    const Case cases[] = {
        {{}, {"twitter", "googleplus"}},
        {{"facebook_button"}, {"facebook", "twitter", "googleplus"}},
        {{"twitter_button", "googleplus_button"}, {}},
    };
    for (const Case& c : cases) {
        handlers.started.clear();
        // The network to preselect comes first, then the artifact's id.
        std::vector<std::string> list{"twitter", "forge"};
        dispatchNamedEvent("e_art_show_share_dlg", this, &list);
        EXPECT_TRUE(complete->isShareOpen());
        EXPECT_EQ(complete->getArtifact(), manager->find("forge"));
        // The box is opened again for each row, and what the row before had toggled must not show
        // here.
        EXPECT_EQ(state("twitter_button"), "ON");
        EXPECT_EQ(state("facebook_button"), "OFF");
        EXPECT_EQ(state("googleplus_button"), "ON") << "connected";
        settle(screen);
        ZMessageBox* box = complete->getShareBox();
        ASSERT_NE(box->getParent(), nullptr) << "the box is up on the screen";
        for (const std::string& name : c.toggle)
            complete->onButtonClicked(static_cast<ZButton*>(box->findChild(name, true)));
        // The toggles were reported to the widget, but this press goes to the box itself, so that
        // the box closes and the sharing follows from its closing. The frames after it let the box
        // leave the screen.
        box->onButtonClicked(box->getButton("left"));
        settle(screen);
        EXPECT_EQ(box->getParent(), nullptr);
        std::vector<std::string> shared;
        for (const auto& started : handlers.started)
            shared.push_back(started.network);
        EXPECT_EQ(shared, c.shared);
        EXPECT_FALSE(complete->isShareOpen());
    }
    // The screen is destroyed in TearDown, so the host must not go on pointing to it.
    widgets.currentLayout = nullptr;
}

// The congratulation is a text of the data used as a format: a stray placeholder in it stays
// as it is rather than reading an argument that is not there.
TEST_F(ScreenTest, TheCongratulationGoesThroughTheCheckedFormatter)
{
    registerTextAndButtonTypes();
    registerImageWidgetTypes();
    device->setFile(application->aspectPath(ArtCompleteWidget::kCompletionTemplate),
                    R"(<Dialog name="message_box" width="500" height="400"><Text name="msg" width="400" height="80" />
<Button name="left" width="10" height="10" /><Button name="middle" width="10" height="10" />
<Button name="right" width="10" height="10" /></Dialog>)");
    XmlDocumentCache::instance().clear();
    device->setFile("loc/EN/interface.xml",
                    R"(<Localization><String name="ART_COMPLETE_MSG">Made %s, %d times %s!</String>
<String name="ART_FORGE">the forge</String></Localization>)");
    CharsetRetriever charset;
    Localization texts("loc", "EN");
    // The language is read from the file set above, so the file has to be there first. The
    // instance is then put in place before the screen asks for texts.
    texts.setLanguage("EN", charset);
    Localization::setInstance(&texts);
    auto& screen = show<ArtifactsLandscapeLayout>();
    widgets.currentLayout = &screen;
    auto* complete = static_cast<ArtCompleteWidget*>(screen.addOwnedChild(std::make_unique<ArtCompleteWidget>(), 0));
    complete->onShow();
    place(screen, {"Fire", "Earth", "Fire"});
    screen.submit();
    settle(screen);
    ASSERT_NE(complete->getCompletionBox()->getParent(), nullptr) << "the dialog is up";
    const auto* message = dynamic_cast<Label*>(complete->getCompletionBox()->findChild("msg", true));
    ASSERT_NE(message, nullptr);
    // The first placeholder takes the artifact's name, itself looked up from ART_FORGE. There is
    // no second argument, so %d and the last %s stay in the text as written.
    EXPECT_EQ(message->getText(), "Made the forge, %d times %s!");
    widgets.currentLayout = nullptr;
    // The texts are a local of this test, so the shared pointer is cleared before they go.
    Localization::setInstance(nullptr);
}

} // namespace
