// The landscape play field: pane requests, opening and closing groups, picking by tap and
// drag, the combination with its record and its refusals, ghosts and the search list.
#include "LandscapeFixture.h"
#include "RefusingGames.h"

#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "game/LightEconomy.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/reaction/CombineRoad.h"
#include "play/reaction/ReactionRecord.h"

namespace {

using namespace landscapetest;

// The writer's own form of a JSON text, so that texts compare by content.
std::string canon(const std::string& text)
{
    return Json(text).toString();
}

std::vector<std::string> canon(const std::vector<std::string>& texts)
{
    std::vector<std::string> out;
    for (const std::string& text : texts)
        out.push_back(canon(text));
    return out;
}

// A panel whose overlap answer the test sets: the drop threshold is judged on the share the
// panel reports.
class FixedOverlapPanel : public GroupLandscapeWidgetElements {
public:
    BaseElementImage* findOverlappedElement(Widget* dragged, float* share) override
    {
        if (share != nullptr)
            *share = target != nullptr ? fixedShare : 0.0f;
        return target;
    }
    BaseElementImage* target = nullptr;
    float fixedShare = 0.0f;
};

class LandscapeField : public LandscapeTest { };

// Opening B where A is open: the first step closes A (busy for 0.2 s), a later one opens B
// (busy for 0.2 s); then the request leaves and the screen and listeners are told once.
TEST_F(LandscapeField, OpeningAnotherGroupClosesFirstThenOpensThenTells)
{
    gameflow::PackageText package("a", "unlocked=\"1\"");
    package.start = {"Air", "Earth", "Fire", "Water", "Steam"};
    showField({package});
    open(0, "Basics");
    ASSERT_TRUE(elements(0)->isVisible());
    ASSERT_EQ(elements(0)->getGroupName(), "Basics");

    CommandLog screen("layout_groups");
    EventLog events({"e_group", "event_group_layout_changed"});
    field->queueGroups(true, "Mix", false, "");
    run(1, 0.0);
    EXPECT_TRUE(field->isBusy());
    EXPECT_EQ(events.texts("e_group"),
              canon(std::vector<std::string>{R"({"group_id":"Basics","page_id":0,"action":"close"})"}));
    run(3, 50.0); // 150 ms: still closing
    EXPECT_TRUE(field->isBusy());
    run(2, 50.0);
    EXPECT_EQ(events.texts("e_group").size(), 2u);
    EXPECT_EQ(events.texts("e_group").back(), canon(R"({"group_id":"Mix","page_id":0,"action":"open"})"));
    EXPECT_TRUE(screen.lines.empty()) << screen.lines.size();
    settle();
    EXPECT_TRUE(field->getRequests().empty());
    EXPECT_EQ(elements(0)->getGroupName(), "Mix");
    EXPECT_EQ(screen.lines, (std::vector<std::string>{"grp_layout_changed"}));
    EXPECT_EQ(events.texts("event_group_layout_changed").size(), 1u);
}

TEST_F(LandscapeField, ARequestForTheOpenGroupCompletesAtOnce)
{
    showField();
    open(1, "Basics");
    EventLog events({"e_group"});
    field->queueGroups(false, "", true, "Basics");
    run(1, 0.0);
    EXPECT_TRUE(field->getRequests().empty());
    EXPECT_FALSE(field->isBusy());
    EXPECT_TRUE(events.heard.empty());
}

// Regression: switching closes the open group under its own name ("e_group" named the
// requested one, so the wrong tile flew back).
TEST_F(LandscapeField, SwitchGroupClosesTheOpenGroupByItsName)
{
    gameflow::PackageText package("a", "unlocked=\"1\"");
    package.start = {"Air", "Earth", "Fire", "Water", "Steam"};
    showField({package});
    open(0, "Basics");
    EventLog events({"e_group"});
    field->switchGroup(0, "Mix", true);
    EXPECT_EQ(events.texts("e_group"),
              canon(std::vector<std::string>{R"({"group_id":"Basics","page_id":0,"action":"close"})",
                                             R"({"group_id":"Mix","page_id":0,"action":"open"})"}));
}

TEST_F(LandscapeField, PageChangeCarriesTheElementOfADragUnderWay)
{
    showField();
    open(0, "Basics");
    EventLog events({"e_change_landscape_page"});
    BaseElementImage* fire = tile(0, "Fire");
    ASSERT_NE(fire, nullptr);
    field->elementTouchDown(fire, centreOf(fire));
    field->changePane(1, "search_panel", "");
    run(2);
    field->changePane(1, "back", "");
    run(2);
    const std::vector<std::string> pages = events.texts("e_change_landscape_page");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], canon(R"({"page":1,"name":"search_panel","element":"Fire"})"));
    // "back" reaches the delegate as the pane it goes back to.
    EXPECT_EQ(pages[1], canon(R"({"page":1,"name":"game","element":""})"));
    // The page change ended the drag.
    EXPECT_EQ(field->getDragPicture(), nullptr);
}

// A touch lifts a picture 1.3 times the tile's size, centred on it; the tile hides.
TEST_F(LandscapeField, TouchDownLiftsAnEnlargedPicture)
{
    showField();
    open(0, "Basics");
    BaseElementImage* fire = tile(0, "Fire");
    ASSERT_NE(fire, nullptr);
    EventLog events({"event_element_down", "e_user_interaction"});
    field->elementTouchDown(fire, centreOf(fire));
    ElementImage* drag = field->getDragPicture();
    ASSERT_NE(drag, nullptr);
    const ofRectangle& bounds = fire->getBounds();
    EXPECT_FLOAT_EQ(drag->getRect().width, 1.3f * bounds.width);
    EXPECT_FLOAT_EQ(drag->getRect().height, 1.3f * bounds.height);
    const ofPoint at = fire->convertPoint(ofPoint(0, 0, 0), static_cast<const Widget*>(&field->getDragLayer()));
    EXPECT_FLOAT_EQ(drag->getRect().x, at.x - 0.15f * bounds.width);
    EXPECT_FALSE(fire->isVisible());
    EXPECT_TRUE(field->getDragLayer().isVisible());
    EXPECT_EQ(screens.sounds.back(), "element_click");
    EXPECT_EQ(events.texts("e_user_interaction"), (std::vector<std::string>{canon("{}")}));
    field->elementTouchUp(fire, centreOf(fire));
    EXPECT_TRUE(fire->isVisible());
    EXPECT_EQ(field->getDragPicture(), nullptr);
}

// The drop needs more than 30 % of the target covered; at exactly 30 % the release is judged
// by its distance (here far: nothing happens).
TEST_F(LandscapeField, ExactlyThirtyPercentDoesNotCombine)
{
    FactoryRegistry::instance().registerType<FixedOverlapPanel>("GroupLandscapeWidgetElements");
    showField();
    open(0, "Basics");
    open(1, "Basics");
    auto* right = dynamic_cast<FixedOverlapPanel*>(elements(1));
    ASSERT_NE(right, nullptr);
    for (const auto& [share, combines] : {std::pair{0.3f, false}, {0.3001f, true}}) {
        screens.queue.clearMessages(ReactionRecord::kMessageName);
        BaseElementImage* earth = tile(0, "Earth");
        right->target = tile(1, "Fire");
        right->fixedShare = share;
        field->elementTouchDown(earth, centreOf(earth));
        const ofPoint far(earth->getBounds().width * 3.0f, 0.0f, 0.0f);
        field->elementTouchMoved(earth, far);
        EXPECT_EQ(field->getHoverTarget() != nullptr, combines) << share;
        field->elementTouchUp(earth, far);
        EXPECT_EQ(screens.queue.hasMessages(ReactionRecord::kMessageName), combines) << share;
        EXPECT_EQ(field->getSelection(), nullptr);
        EXPECT_FLOAT_EQ(right->target->getScale().x, 1.0f);
    }
    FactoryRegistry::instance().registerType<GroupLandscapeWidgetElements>("GroupLandscapeWidgetElements");
}

TEST_F(LandscapeField, ReleaseFarOverNothingDoesNothing)
{
    showField();
    open(0, "Basics");
    BaseElementImage* fire = tile(0, "Fire");
    field->elementTouchDown(fire, centreOf(fire));
    const float w = field->getDragPicture()->getBounds().width;
    const ofPoint away(centreOf(fire).x, centreOf(fire).y + w, 0.0f);
    field->elementTouchMoved(fire, ofPoint(away.x, away.y + 300.0f, 0.0f));
    field->elementTouchUp(fire, ofPoint(away.x, away.y + 300.0f, 0.0f));
    EXPECT_EQ(field->getSelection(), nullptr);
    EXPECT_FALSE(screens.queue.hasMessages(ReactionRecord::kMessageName));
    EXPECT_TRUE(fire->isVisible());
}

TEST_F(LandscapeField, SecondTapOnTheSelectedTileClearsIt)
{
    showField();
    open(0, "Basics");
    BaseElementImage* fire = tile(0, "Fire");
    tap(fire);
    EXPECT_EQ(field->getSelection(), fire);
    EXPECT_TRUE(fire->isSelected());
    EXPECT_NE(field->getEffects().findNamed("selection"), nullptr);
    tap(fire);
    EXPECT_EQ(field->getSelection(), nullptr);
    EXPECT_FALSE(fire->isSelected());
    EXPECT_FALSE(screens.queue.hasMessages(ReactionRecord::kMessageName));
}

// Tap Earth, tap Fire: the record lists Earth first, with the rectangles on screen; the
// reaction is performed, saved, and "Reaction" requested.
TEST_F(LandscapeField, TwoTapsCombineAndHandOverTheRecord)
{
    showField();
    open(0, "Basics");
    open(1, "Basics");
    BaseElementImage* earth = tile(0, "Earth");
    BaseElementImage* fire = tile(1, "Fire");
    ASSERT_NE(earth, nullptr);
    ASSERT_NE(fire, nullptr);
    const ofPoint earthAt = earth->convertPoint(ofPoint(0, 0, 0), static_cast<const Widget*>(nullptr));
    const ofPoint fireAt = fire->convertPoint(ofPoint(0, 0, 0), static_cast<const Widget*>(nullptr));
    EventLog events({"event_check_achievement", "event_element_reaction"});
    tap(earth);
    tap(fire);
    const std::string text = screens.queue.takeMessage(ReactionRecord::kMessageName);
    const ReactionRecord record = ReactionRecord::parse(text);
    ASSERT_EQ(record.elements.size(), 2u);
    EXPECT_EQ(record.elements[0].name, "Earth");
    EXPECT_EQ(record.elements[1].name, "Fire");
    EXPECT_EQ(ReactionRecord::formatRect(record.elements[0].rect),
              ReactionRecord::formatRect(
                  ofRectangle(earthAt.x, earthAt.y, earth->getBounds().width, earth->getBounds().height)));
    EXPECT_EQ(record.elements[1].rect.x, fireAt.x);
    EXPECT_EQ(record.results, (std::vector<ReactionRecord::Result>{{"Lava", true}}));
    EXPECT_EQ(record.properties, (std::vector<ReactionRecord::Property>{{"heat", "1", "+"}}));
    EXPECT_EQ(record.sources, (std::vector<std::string>{"Earth", "Fire"}));
    EXPECT_EQ(record.game, "a");
    EXPECT_NE(text.find("\"" + ReactionRecord::formatRect(record.elements[0].rect) + "\""), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_TRUE(flow->getCurrentGame()->isElementOpened("Lava"));
    // The save follows once the short delay of a burst of combinations is over.
    EXPECT_TRUE(flow->getCurrentGame()->hasPendingSave());
    flow->update(ZTime::fromSeconds(Game::kSaveDelaySeconds));
    EXPECT_NE(device->files().at("docs/a_save.xml").find("Lava"), std::string::npos);
    EXPECT_EQ(events.texts("event_check_achievement"), (std::vector<std::string>{"Earth,Fire,Lava,\n"}));
    EXPECT_EQ(play.afterReactions, 1);
    EXPECT_EQ(screens.changes, (std::vector<std::string>{"Reaction"}));
    EXPECT_EQ(field->getSelection(), nullptr);
}

TEST_F(LandscapeField, TwoRecordsQueueOldestFirst)
{
    showField();
    open(0, "Basics");
    open(1, "Basics");
    tap(tile(0, "Earth"));
    tap(tile(1, "Fire"));
    tap(tile(0, "Water"));
    tap(tile(1, "Fire"));
    EXPECT_EQ(ReactionRecord::take(screens.queue).results.front().name, "Lava");
    EXPECT_EQ(ReactionRecord::take(screens.queue).results.front().name, "Steam");
}

// No reaction: the pair shakes in opposite directions, the failure event is written by the
// Json writer (names escaped), "wrong_click" plays, and the voice counter counts down.
TEST_F(LandscapeField, FailureShakesReportsAndCountsTheVoice)
{
    showField();
    open(0, "Basics");
    open(1, "Basics");
    EventLog events({"event_element_reaction_failed"});
    struct Case {
        unsigned long counter;
        bool voice;
    };
    for (const Case& c : {Case{3, false}, Case{0, true}}) {
        play.voices.clear();
        config().setULong(cfg::kVoiceNoCount, c.counter);
        tap(tile(0, "Air"));
        tap(tile(1, "Fire"));
        EXPECT_NE(field->getEffects().findNamed("wrong_1"), nullptr);
        EXPECT_NE(field->getEffects().findNamed("wrong_2"), nullptr);
        EXPECT_EQ(play.voices, c.voice ? std::vector<std::string>{"miss"} : std::vector<std::string>{});
        const unsigned long after = config().getULong(cfg::kVoiceNoCount);
        if (c.voice) {
            EXPECT_GE(after, 5u);
            EXPECT_LE(after, 14u);
        } else {
            EXPECT_EQ(after, c.counter - 1);
        }
    }
    EXPECT_EQ(events.texts("event_element_reaction_failed").front(),
              canon(R"({"aspect":"portrait","element1":"Air","element2":"Fire"})"));
    EXPECT_EQ(std::count(screens.sounds.begin(), screens.sounds.end(), "wrong_click"), 2);
    EXPECT_FALSE(screens.queue.hasMessages(ReactionRecord::kMessageName));
    // Lifting a tile ends the shakes at rest.
    BaseElementImage* air = tile(0, "Air");
    field->elementTouchDown(air, centreOf(air));
    EXPECT_EQ(field->getEffects().findNamed("wrong_1"), nullptr);
    field->elementTouchUp(air, centreOf(air));
}

// Regression: a name with a quote in it no longer breaks the failure event's JSON.
TEST_F(LandscapeField, FailureEventEscapesNames)
{
    showField();
    EventLog events({"event_element_reaction_failed"});
    ElementImage first("Fi\"re", "a");
    ElementImage second("Air", "b");
    field->combine(&first, &second);
    const std::vector<std::string> texts = events.texts("event_element_reaction_failed");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Json(texts[0]).get("element1").toString(), "Fi\"re");
}

// A repeated pair while "disable_repetitions" is held flashes the good; in a main game it
// fails, in a puzzle it is made again.
TEST_F(LandscapeField, RepeatedPairWithDisableRepetitions)
{
    for (const auto& [type, made] : {std::pair{"main", false}, {"puzzle", true}}) {
        services.goods["disable_repetitions"] = testsupport::FakeCommodity(1);
        showField({gameflow::PackageText("a", "unlocked=\"1\"", type)});
        open(0, "Basics");
        open(1, "Basics");
        tap(tile(0, "Earth"));
        tap(tile(1, "Fire"));
        screens.queue.clearMessages(ReactionRecord::kMessageName);
        EventLog events({"event_statusbar_item_flash", "event_element_reaction_failed"});
        tap(tile(0, "Earth"));
        tap(tile(1, "Fire"));
        EXPECT_EQ(events.texts("event_statusbar_item_flash"), (std::vector<std::string>{"disable_repetitions"}))
            << type;
        EXPECT_EQ(screens.queue.hasMessages(ReactionRecord::kMessageName), made) << type;
        EXPECT_EQ(events.texts("event_element_reaction_failed").size(), made ? 0u : 1u) << type;
        field.reset();
    }
}

// Without light the application is asked for its box, the blocker goes and the groups close.
TEST_F(LandscapeField, NoLightRefusesThroughTheApplication)
{
    LightEconomyOverride economy(true);
    config().setULong(cfg::kInitgameParamsLightType, 1);
    showField();
    flow->getPentagram().setPower(0);
    open(0, "Basics");
    open(1, "Basics");
    CommandLog application("");
    field->showGroupAnimated(0, "Basics", "Earth");
    tap(tile(0, "Earth"));
    tap(tile(1, "Fire"));
    EXPECT_EQ(application.lines, (std::vector<std::string>{"msg_box no_enough_light"}));
    EXPECT_FALSE(screens.queue.hasMessages(ReactionRecord::kMessageName));
    EXPECT_EQ(field->getTouchBlocker().getParent(), nullptr);
    ASSERT_EQ(field->getRequests().size(), 1u);
    EXPECT_TRUE(field->getRequests().front().showLeft && field->getRequests().front().showRight);
}

// A pair with a result that the game refuses (too few held, no free slot): the current screen
// is asked to say so, and nothing is performed, spent or saved.
TEST_F(LandscapeField, HeldElementAndSlotRefusalsGoToTheScreen)
{
    playtest::registerRefusingGames();
    for (const playtest::Refusal& refusal : playtest::kRefusals) {
        showField({gameflow::PackageText("a", "unlocked=\"1\"", refusal.gameType)});
        open(0, "Basics");
        open(1, "Basics");
        const auto power = flow->getPentagram().getPower();
        CommandLog screen("cur_layout");
        tap(tile(0, "Earth"));
        tap(tile(1, "Fire"));
        EXPECT_EQ(screen.lines, std::vector<std::string>{refusal.command}) << refusal.gameType;
        EXPECT_FALSE(screens.queue.hasMessages(ReactionRecord::kMessageName));
        EXPECT_FALSE(flow->getCurrentGame()->isElementOpened("Lava"));
        EXPECT_EQ(flow->getPentagram().getPower(), power);
        EXPECT_TRUE(screens.changes.empty());
        EXPECT_EQ(field->getSelection(), nullptr);
    }
}

// Regression: the hint pair's combination removes the touch blocker whatever it answers.
TEST_F(LandscapeField, HintPairRemovesTheBlockerAlsoOnAFailure)
{
    showField();
    Widget screen("screen");
    widgets.currentLayout = &screen;
    screen.addChild(field.get(), 0, true);
    int combined = 0;
    field->playHintPair("Air", "Basics", "Fire", "Basics", [&combined] { ++combined; });
    EXPECT_EQ(field->getTouchBlocker().getParent(), &screen);
    settle();
    settle();
    EXPECT_EQ(field->getTouchBlocker().getParent(), nullptr);
    EXPECT_TRUE(field->getRequests().empty());
    EXPECT_EQ(combined, 0) << "a pair without a reaction made nothing";
    screen.removeChild(field.get());
    widgets.currentLayout = nullptr;
}

// Regression: without the good "mana" a new group gives no reward and nothing fails.
TEST_F(LandscapeField, NewGroupRewardNeedsMana)
{
    for (const bool withMana : {true, false}) {
        const std::string game = withMana ? "a" : "b";
        if (withMana)
            services.goods["mana"] = testsupport::FakeCommodity(100);
        else
            services.goods.erase("mana");
        config().setULong("initgame_params_new_group_reward", 7);
        showField({gameflow::PackageText(game, "unlocked=\"1\"")});
        open(0, "Basics");
        open(1, "Basics");
        tap(tile(0, "Earth"));
        tap(tile(1, "Fire"));
        EXPECT_TRUE(flow->isNewGroupOpened());
        if (withMana) {
            EXPECT_EQ(services.goods["mana"].freeAmount, 107u);
        }
        EXPECT_TRUE(screens.queue.hasMessages(ReactionRecord::kMessageName));
        screens.queue.clearMessages(ReactionRecord::kMessageName);
        field.reset();
        flow->setNewGroupOpened(false);
    }
}

// A ghost is not lifted; its release offers it at 50, 50, 100, 100, 150, 150, then 250.
TEST_F(LandscapeField, GhostsAreOfferedAtRisingPrices)
{
    const std::uint64_t expected[] = {50, 50, 100, 100, 150, 150, 250, 250};
    for (std::uint64_t made = 0; made < std::size(expected); ++made)
        EXPECT_EQ(CombineRoad::ghostPrice(50, made), expected[made]) << made;

    showField();
    flow->getCurrentGame()->findElement("Fire")->setGhostTime(100);
    open(0, "Basics");
    BaseElementImage* fire = tile(0, "Fire");
    ASSERT_NE(fire, nullptr);
    config().setULong(cfg::kPriceGhostElem, 50);
    config().setULong("ghost_element_unlocks_count", 2);
    field->elementTouchDown(fire, centreOf(fire));
    EXPECT_EQ(field->getDragPicture(), nullptr);
    EXPECT_TRUE(fire->isVisible());
    field->elementTouchUp(fire, centreOf(fire));
    ASSERT_EQ(play.boxes.size(), 1u);
    EXPECT_EQ(play.boxes[0].price, "100");
    EXPECT_EQ(play.boxes[0].button1, "MESSAGEBOX_YES");
    EXPECT_EQ(play.boxes[0].button2, "MESSAGEBOX_NO");
    EXPECT_EQ(play.boxes[0].message, "MESSAGEBOX_GHOST_ELEMENT_BUY");

    // "No" buys nothing: the element stays a ghost and the mana stays.
    Dialog* no = services.messageBoxClosedWith(3);
    play.results[no] = 3;
    field->dialogClosed(no, play.boxes[0].tag);
    EXPECT_GT(flow->getCurrentGame()->findElement("Fire")->getGhostTime(), 0);
    EXPECT_EQ(services.goods["mana"].getAmount(), 100u);
    // A second close of the same box does nothing either.
    field->dialogClosed(no, play.boxes[0].tag);
}

// Regression: the purchase text is a checked format; a text with two conversions fills
// nothing it has no argument for.
TEST_F(LandscapeField, GhostTextGoesThroughTheCheckedFormatter)
{
    useTexts({{"MESSAGEBOX_GHOST_ELEMENT_BUY", "Buy %s for %s mana?"}, {"Fire", "Feuer"}});
    showField();
    flow->getCurrentGame()->findElement("Fire")->setGhostTime(100);
    field->offerGhostElement(flow->getCurrentGame()->findElement("Fire"));
    // The second conversion has no argument: it stays as it is written.
    EXPECT_EQ(play.boxes.at(0).message, "Buy Feuer for %s mana?");
    play.boxes.clear();
    useTexts({{"MESSAGEBOX_GHOST_ELEMENT_BUY", "Buy %s?"}, {"Fire", "Feuer"}});
    field->offerGhostElement(flow->getCurrentGame()->findElement("Fire"));
    EXPECT_EQ(play.boxes.at(0).message, "Buy Feuer?");
}

// A tap on a search-list entry opens its group at once on that side and selects the tile on
// the next idle frame.
TEST_F(LandscapeField, SearchListTapOpensTheGroupAndSelectsNextFrame)
{
    showField();
    field->changePane(1, "search_panel", "");
    run(2);
    auto* list = dynamic_cast<AlphabetWidget*>(field->getPane(1)->findPane("search_panel")->findChild("search", true));
    ASSERT_NE(list, nullptr);
    run(1);
    ElementImage* entry = nullptr;
    for (ElementImage* picture : list->getPictures())
        if (picture->getElementName() == "Water")
            entry = picture;
    ASSERT_NE(entry, nullptr);
    tap(entry);
    EXPECT_EQ(field->getSelection(), nullptr);
    EXPECT_TRUE(elements(1)->isVisible());
    EXPECT_EQ(elements(1)->getGroupName(), "Basics");
    EXPECT_EQ(field->getPane(1)->getCurrentPane(), "search_panel"); // the switch waits for a frame
    settle();
    ASSERT_NE(field->getSelection(), nullptr);
    EXPECT_EQ(field->getSelection()->getElementName(), "Water");
    EXPECT_EQ(field->getSelectionSide(), 1);
    EXPECT_EQ(field->getPane(1)->getCurrentPane(), "game");
}

// The search buttons switch between the list and the groups, with the "close" look while the
// list shows.
TEST_F(LandscapeField, SearchButtonsToggleTheList)
{
    showField();
    auto* button = dynamic_cast<ZButton*>(field->findChild("search_button_left"));
    ASSERT_NE(button, nullptr);
    EventLog events({"e_search_panel_open", "e_search_panel_close"});
    field->onButtonClicked(button);
    settle();
    EXPECT_EQ(field->getPane(0)->getCurrentPane(), "search_panel");
    EXPECT_EQ(button->getState(), "close");
    field->onButtonClicked(button);
    settle();
    EXPECT_EQ(field->getPane(0)->getCurrentPane(), "game");
    EXPECT_EQ(button->getState(), "");
    EXPECT_EQ(events.heard, (std::vector<std::pair<std::string, std::string>>{{"e_search_panel_open", "0"},
                                                                              {"e_search_panel_close", "0"}}));
}

// "e_open_group" takes a list of a group and a side; another parameter is ignored.
TEST_F(LandscapeField, OpenGroupEventChecksItsParameter)
{
    showField();
    std::vector<std::string> shortList{"Basics"};
    EXPECT_FALSE(dispatchNamedEvent("e_open_group", nullptr, &shortList));
    std::string text = "Basics";
    EXPECT_FALSE(dispatchNamedEvent("e_open_group", nullptr, &text));
    run(1);
    EXPECT_FALSE(elements(1)->isVisible());
    std::vector<std::string> params{"Basics", "right"};
    EXPECT_TRUE(dispatchNamedEvent("e_open_group", nullptr, &params));
    settle();
    EXPECT_TRUE(elements(1)->isVisible());
    EXPECT_FALSE(elements(0)->isVisible());
}

} // namespace
