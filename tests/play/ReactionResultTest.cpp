// The reaction result page and its two variants: results, title, new-element labels,
// property points, sounds, buttons, the way back, and the tiles and pictures each variant
// lays out.
#include "ReactionFixture.h"

#include "animation/MessageActions.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"
#include "play/groups/GroupImage.h"
#include "play/reaction/LayoutReactionResultLandscape.h"
#include "play/reaction/LayoutReactionResultPortrait.h"
#include "play/reaction/ReactionSharing.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/PaneControllerWidget.h"
#include "support/RecordingSocialHandlers.h"

namespace {

using namespace playtest;

const char* const kPage = R"(<Widget name="page" width="400" height="300">
  <Properties>
    <Property key="rayName">interface/group_select.png</Property>
  </Properties>
  <PaneController name="status_bar" width="100" height="20">
    <Widget name="main" width="100" height="20" />
    <Widget name="quest" width="100" height="20" />
  </PaneController>
  <Widget name="rainbow" />
  <Image name="light" width="10" height="10" />
  <Widget name="groups" x="0" y="20" width="400" height="40" />
  <Widget name="elements" x="0" y="80" width="400" height="64" />
  <Text name="power" width="100" height="20" text="REACTION_POWER" />
  <Text name="title_element" width="100" height="20" />
  <Widget name="new_element" visible="0" />
  <Widget name="new_elements" visible="0" />
  <Widget name="property_heat" visible="0">
    <Text name="points" width="100" height="20" text="POINTS" />
  </Widget>
  <Widget name="share_container">
    <Button name="facebook_button" width="10" height="10" />
    <Button name="twitter_button" width="10" height="10" />
    <Button name="googleplus_button" width="10" height="10" />
    <Button name="winshare_button" width="10" height="10" />
  </Widget>
  <Button name="wiki" width="10" height="10" />
  <Button name="promo_button" width="10" height="10" />
</Widget>)";

class CommandLog : public CommandHandler {
public:
    bool processCommand(const std::string& command, const std::vector<std::string>&) override
    {
        calls.push_back(command);
        return true;
    }
    std::vector<std::string> calls;
};

class SoundLog : public ISoundPlayer {
public:
    void playSound(const std::string& name, bool) override { sounds.push_back(name); }
    void playVoice(const std::string& name, bool) override { voices.push_back(name); }
    std::vector<std::string> sounds;
    std::vector<std::string> voices;
};

class SharingLog : public ReactionSharing {
public:
    void shareReaction(const LogicReactionInfo&, const std::string& network) override { shared.push_back(network); }
    std::vector<std::string> shared;
};

ReactionResult lava()
{
    ReactionResult results;
    results.add("Lava");
    return results;
}

class ReactionResultPage : public ReactionTest {
protected:
    void SetUp() override
    {
        ReactionTest::SetUp();
        if (IsSkipped())
            return;
        CommandHandlerRegistry::instance().registerHandler("", &app);
        setSoundPlayer(&voices);
        ReactionSharing::setInstance(&sharing);
    }
    void TearDown() override
    {
        ReactionSharing::setInstance(nullptr);
        setSoundPlayer(nullptr);
        CommandHandlerRegistry::instance().unregisterHandler("", &app);
        ReactionTest::TearDown();
    }
    template <class T> std::unique_ptr<T> shown(const ReactionRecord& given, const char* text = kPage)
    {
        queue().addMessage(ReactionRecord::kResultMessageName, given.toJson());
        auto made = screen<T>(text);
        made->seedRandom(3);
        made->onShow();
        return made;
    }
    bool visible(Widget& page, const std::string& name) { return page.findChild(name, true)->isVisible(); }

    CommandLog app;
    SoundLog voices;
    SharingLog sharing;
    testsupport::RecordingSocialHandlers social;
};

// A repeated name is listed and placed twice but counts once.
TEST_F(ReactionResultPage, RepeatedResultIsPlacedTwiceButCountedOnce)
{
    EventCounter events({"event_element_discovered", "event_in_reaction_result"});
    auto page = shown<LayoutReactionResultLandscape>(record({{"Lava", true}, {"Lava", true}}));
    EXPECT_EQ(page->getResults().size(), 2u);
    EXPECT_EQ(page->getResultsByName().size(), 1u);
    EXPECT_EQ(page->getNewCount(), 1u);
    EXPECT_EQ(page->findChild("elements")->getChildren().size(), 2u);
    EXPECT_EQ(page->getGame()->getCount("Rock"), 1u);
    // One open graph post of the discovery and one score post, on Facebook.
    ASSERT_EQ(social.started.size(), 2u);
    EXPECT_EQ(social.started[0].action, "opengraph");
    EXPECT_NE(social.started[0].text.find("type=element&id=Lava\""), std::string::npos) << social.started[0].text;
    EXPECT_EQ(social.started[1].action, "score");
    EXPECT_EQ(social.started[1].network, "facebook");
    EXPECT_TRUE(visible(*page, "new_element"));
    EXPECT_FALSE(visible(*page, "new_elements"));
    EXPECT_EQ(events.heard, (std::vector<std::string>{"event_element_discovered", "event_in_reaction_result"}));
    EXPECT_EQ(events.count, 1u);
    EXPECT_EQ(dynamic_cast<Label*>(page->findChild("title_element", true))->getText(), "Lava");
}

TEST_F(ReactionResultPage, TwoNewResultsShowTheManyLabel)
{
    EventCounter events({"event_element_discovered"});
    auto page = shown<LayoutReactionResultLandscape>(record({{"Lava", true}, {"Steam", true}}));
    EXPECT_FALSE(visible(*page, "new_element"));
    EXPECT_TRUE(visible(*page, "new_elements"));
    EXPECT_EQ(events.count, 2u);
    EXPECT_EQ(switchLog.sounds, std::vector<std::string>{"new_element"});
    EXPECT_EQ(voices.voices, std::vector<std::string>{"new_element"});
}

// Only known results: the sound "old_element", and now and then the voice of thanks.
TEST_F(ReactionResultPage, KnownResultsSoundOldAndSometimesThank)
{
    int thanks = 0;
    constexpr int kShowings = 200;
    for (int i = 0; i < kShowings; ++i) {
        voices.voices.clear();
        switchLog.sounds.clear();
        queue().addMessage(ReactionRecord::kResultMessageName, record({{"Lava", false}}).toJson());
        auto page = screen<LayoutReactionResultLandscape>(kPage);
        page->seedRandom(static_cast<unsigned>(i + 1));
        page->onShow();
        EXPECT_EQ(switchLog.sounds, std::vector<std::string>{"old_element"});
        thanks += voices.voices == std::vector<std::string>{"yorn_thanks"} ? 1 : 0;
        page->onHide();
    }
    EXPECT_GT(thanks, kShowings / 10);
    EXPECT_LT(thanks, kShowings * 3 / 10);
}

TEST_F(ReactionResultPage, BackTwiceSendsTheGameLayoutOnce)
{
    auto page = shown<LayoutReactionResultLandscape>(record({{"Lava", true}}));
    EXPECT_TRUE(page->processCommand("back", {}));
    EXPECT_TRUE(page->processCommand("back", {}));
    EXPECT_EQ(app.calls, std::vector<std::string>{"game_layout"});
}

// Buttons: an undo hides the sharing holder, the kids-safe mode the encyclopedia link; the
// host's missing sharing keeps its buttons hidden.
TEST_F(ReactionResultPage, ButtonsFollowTheRecordAndTheSettings)
{
    // Each element of the pages below has a link to read more.
    device->setFile("loc/EN/knowledge.xml", R"(<Links><String name="Earth">https://example.org/earth</String>)"
                                            R"(<String name="Lava">https://example.org/lava</String></Links>)");
    useTexts({});
    ReactionRecord undo = ReactionRecord::undoOf("a", ReactionSource("Earth", "Fire"), lava());
    auto page = shown<LayoutReactionResultLandscape>(undo);
    EXPECT_FALSE(visible(*page, "share_container"));
    EXPECT_TRUE(visible(*page, "wiki"));
    EXPECT_FALSE(visible(*page, "twitter_button"));
    EXPECT_FALSE(visible(*page, "winshare_button"));
    page->onHide();

    config().setULong("options_kids_safe", 1);
    auto safe = shown<LayoutReactionResultLandscape>(record({{"Lava", true}}));
    EXPECT_TRUE(visible(*safe, "share_container"));
    EXPECT_FALSE(visible(*safe, "wiki"));
}

// "Read more" with no link for the element in the language would open nothing: not offered.
TEST_F(ReactionResultPage, ReadMoreIsHiddenWhenTheElementHasNoLink)
{
    useTexts({});
    auto page = shown<LayoutReactionResultLandscape>(record({{"Lava", true}}));
    EXPECT_TRUE(visible(*page, "share_container"));
    EXPECT_FALSE(visible(*page, "wiki"));
}

// Landscape: the undo record has "sources", so the Facebook button is made visible unless
// the game has made no reaction yet.
TEST_F(ReactionResultPage, LandscapeFacebookFollowsSourcesAndLastReactions)
{
    auto none = shown<LayoutReactionResultLandscape>(record({{"Lava", true}}));
    EXPECT_FALSE(visible(*none, "facebook_button"));
    none->onHide();
    (void)flow->performReaction(ReactionSource("Earth", "Fire"), lava());
    ASSERT_FALSE(game("a").getLastReactions().empty());
    auto some = shown<LayoutReactionResultLandscape>(record({{"Lava", true}}));
    EXPECT_TRUE(visible(*some, "facebook_button"));
    EXPECT_TRUE(some->processCommand("share", {"facebook"}));
    EXPECT_EQ(sharing.shared, std::vector<std::string>{"facebook"});
}

TEST_F(ReactionResultPage, ShareWithoutAGameIsNotConsumed)
{
    auto page = shown<LayoutReactionResultLandscape>(record({{"Lava", true}}, "nowhere"));
    EXPECT_FALSE(page->processCommand("share", {}));
    EXPECT_TRUE(page->getResults().empty());
    EXPECT_TRUE(page->findChild("groups")->getChildren().empty());
}

// A result tagged with the other product's marker shows the promotion button instead of
// the social ones; "promo" opens the other product's link.
TEST_F(ReactionResultPage, PromoMarkerOfTheOtherProduct)
{
    EXPECT_EQ(LayoutReactionResult::promoMarker("hot promo:vs"), "vs");
    EXPECT_EQ(LayoutReactionResult::promoMarker("promo"), "");
    EXPECT_EQ(LayoutReactionResult::promoMarker("hot"), "");
    std::string elements = gameflow::kFlowElements;
    const std::string lava = R"(<Element group="Rock">Lava</Element>)";
    elements.replace(elements.find(lava), lava.size(), R"(<Element group="Rock" tags="hot promo:vs">Lava</Element>)");
    writeWorld({gameflow::PackageText("a", "unlocked=\"1\"")});
    device->setFile("data/flow/elements.xml", elements);
    flow = std::make_unique<GameFlow>();
    flow->load();
    flow->switchToGame("a");
    widgets.flow = flow.get();
    device->twitterSupport = true;
    device->shortGameId = "vo";
    device->links["VSLink"] = "https://example.org/vs";
    config().setULong("internal_cross_promo", 1);
    auto page = shown<LayoutReactionResultLandscape>(record({{"Lava", true}}));
    EXPECT_TRUE(visible(*page, "promo_button"));
    EXPECT_FALSE(visible(*page, "twitter_button"));
    EXPECT_FALSE(page->processCommand("promo", {}));
    EXPECT_EQ(device->openedUrls, std::vector<std::string>{"https://example.org/vs"});
}

// The power text and the points are formats from the texts: checked, so a stray conversion
// reads nothing; the next showing formats the points label's own text again.
TEST_F(ReactionResultPage, PowerAndPointsGoThroughTheCheckedFormatter)
{
    useTexts({{"REACTION_POWER", "Light %s %d"}, {"POINTS", "%s heat %s"}});
    flow->getPentagram().setPower(40);
    auto page = shown<LayoutReactionResultLandscape>(record({{"Lava", true}}));
    const std::string light = std::to_string(40 / flow->getPentagram().getStep());
    EXPECT_EQ(dynamic_cast<Label*>(page->findChild("power", true))->getText(), "Light " + light + " %d");
    EXPECT_TRUE(visible(*page, "property_heat"));
    auto* points = dynamic_cast<Label*>(page->findChild("points", true));
    EXPECT_EQ(points->getText(), "+1 heat %s");
    page->onHide();
    ReactionRecord plain = record({{"Lava", true}});
    plain.properties = {};
    queue().addMessage(ReactionRecord::kResultMessageName, plain.toJson());
    page->onShow();
    EXPECT_FALSE(visible(*page, "property_heat"));
    EXPECT_EQ(points->getText(), "POINTS");
}

// A cooling reaction reads as a fall: each change is shown with its own sign ("Heat +1" for
// every change was the fault), and a record written before the operator travelled reads as
// the rise it always showed.
TEST_F(ReactionResultPage, EachPropertyChangeShowsItsOwnSign)
{
    useTexts({{"POINTS", "Heat %s"}});
    struct Case {
        const char* action;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"+", "1", "Heat +1"}, {"-", "1", "Heat -1"}, {"-", "12", "Heat -12"},
        {"", "2", "Heat +2"},  {"=", "3", "Heat 3"},
    };
    for (const Case& c : cases) {
        ReactionRecord given = record({{"Lava", true}});
        given.properties = {{"heat", c.value, c.action}};
        auto page = shown<LayoutReactionResultLandscape>(given);
        EXPECT_TRUE(visible(*page, "property_heat")) << c.action << c.value;
        EXPECT_EQ(dynamic_cast<Label*>(page->findChild("points", true))->getText(), c.shown) << c.action << c.value;
    }
}

// Landscape, three results of which one is new: one sparkle named "0" on the new picture,
// and three "synthesis_complete" after 0.3 s as the tiles slide in from the top.
TEST_F(ReactionResultPage, LandscapeMarksTheNewResultAndSlidesTilesIn)
{
    auto page = shown<LayoutReactionResultLandscape>(record({{"Lava", false}, {"Steam", true}, {"Stone", false}}));
    const auto& made = page->createdWidgets();
    ASSERT_EQ(made.size(), 6u);
    EXPECT_NE(made[3]->findChild("0"), nullptr);
    EXPECT_EQ(made[1]->findChild("0"), nullptr);
    EXPECT_EQ(made[5]->findChild("0"), nullptr);
    const float restY = 0.0f;
    EXPECT_LT(made[0]->getRect().y, restY);
    run(*page, ZTime::fromMilliseconds(250));
    EXPECT_EQ(std::count(voices.sounds.begin(), voices.sounds.end(), "synthesis_complete"), 0);
    run(*page, ZTime::fromMilliseconds(500));
    EXPECT_EQ(std::count(voices.sounds.begin(), voices.sounds.end(), "synthesis_complete"), 3);
    EXPECT_FLOAT_EQ(made[0]->getRect().y, restY);
    EventCounter events({"event_return_to_game_from_reaction"});
    page->onHide();
    EXPECT_TRUE(page->findChild("groups")->getChildren().empty());
    EXPECT_TRUE(page->findChild("elements")->getChildren().empty());
    EXPECT_EQ(events.times("event_return_to_game_from_reaction"), 1);
}

const char* const kPortraitPage = kPage;

// Portrait, five results: tiles 0 to 2 come from the left, 3 and 4 from the right, each
// in place within 0.2 s; the new result's ray turns and grows to 1.5. The row steps by the
// element picture, wider than a tile's cell, so the pictures stand apart (they once
// overlapped), each tile centred over its picture.
TEST_F(ReactionResultPage, PortraitFiveTilesFlyInFromBothSides)
{
    auto page = shown<LayoutReactionResultPortrait>(
        record({{"Lava", true}, {"Steam", false}, {"Stone", false}, {"Mud", false}, {"Earth", false}}), kPortraitPage);
    const auto& entries = page->entries();
    ASSERT_EQ(entries.size(), 5u);
    std::vector<float> targets;
    const float cell = 0.8f * groups.getMaxWidth();
    const float step = atlas.getElementWidth();
    ASSERT_GT(step, cell);
    for (std::size_t k = 0; k < 5; ++k)
        targets.push_back((400.0f - 5 * step) / 2.0f + static_cast<float>(k) * step + (step - cell) / 2.0f);
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        if (k < 3)
            EXPECT_LT(entries[k].tile->getRect().x, targets[k]);
        else
            EXPECT_GT(entries[k].tile->getRect().x, targets[k]);
    }
    run(*page, ZTime::fromMilliseconds(200), ZTime::fromMilliseconds(20));
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(entries[k].tile->getRect().x, targets[k]) << k;
        const ofRectangle& picture = entries[k].picture->getRect();
        EXPECT_FLOAT_EQ(picture.x + picture.width / 2.0f, targets[k] + cell / 2.0f) << k;
        if (k > 0) {
            const ofRectangle& before = entries[k - 1].picture->getRect();
            EXPECT_LE(before.x + before.width, picture.x) << "pictures " << k - 1 << " and " << k << " overlap";
        }
    }
    EXPECT_NE(entries[0].ray->getTexture(), nullptr);
    EXPECT_EQ(entries[1].ray->getTexture(), nullptr);
    EXPECT_NE(entries[0].picture->findChild("0"), nullptr);
    run(*page, ZTime::fromSeconds(1.2));
    EXPECT_FLOAT_EQ(entries[0].ray->getScale().x, 1.5f);
}

// Portrait, results wider than "groups": the row shrinks to fill it exactly, its steps, tiles
// and pictures alike.
TEST_F(ReactionResultPage, PortraitTooWideRowShrinks)
{
    std::string narrow = kPortraitPage;
    const std::string groupsLine = R"(<Widget name="groups" x="0" y="20" width="400" height="40" />)";
    narrow.replace(narrow.find(groupsLine), groupsLine.size(),
                   R"(<Widget name="groups" x="0" y="20" width="60" height="40" />)");
    auto page = shown<LayoutReactionResultPortrait>(record({{"Lava", true}, {"Steam", false}, {"Stone", false}}),
                                                    narrow.c_str());
    run(*page, ZTime::fromMilliseconds(300));
    const auto& entries = page->entries();
    ASSERT_EQ(entries.size(), 3u);
    const float scale = 60.0f / (3 * atlas.getElementWidth());
    const float cell = 0.8f * groups.getMaxWidth() * scale;
    const float inset = (20.0f - cell) / 2.0f;
    EXPECT_FLOAT_EQ(entries[0].tile->getRect().x, inset);
    EXPECT_FLOAT_EQ(entries[2].tile->getRect().x + entries[2].tile->getRect().width, 60.0f - inset);
    EXPECT_FLOAT_EQ(entries[0].tile->getRect().width, cell);
    EXPECT_FLOAT_EQ(entries[0].picture->getRect().width, 20.0f);
}

// Portrait, back during the fly-in: the tiles stop where they are, and "GROUPS_INITIAL"
// records those places once; the hide deletes what the page made and names the first group.
TEST_F(ReactionResultPage, PortraitBackMidFlyInRecordsWhereTheTilesStand)
{
    auto page = shown<LayoutReactionResultPortrait>(record({{"Lava", true}, {"Steam", false}}), kPortraitPage);
    Widget* container = page.get();
    const std::size_t before = container->getChildren().size();
    run(*page, ZTime::fromMilliseconds(100));
    const ofRectangle midway = page->entries()[0].tile->getRect();
    EXPECT_TRUE(page->processCommand("back", {}));
    EXPECT_TRUE(page->processCommand("back", {}));
    run(*page, ZTime::fromMilliseconds(300));
    EXPECT_EQ(page->entries()[0].tile->getRect(), midway);
    EXPECT_FALSE(page->entries()[0].ray->isVisible());
    const std::string initial = queue().takeMessage("GROUPS_INITIAL");
    EXPECT_EQ(initial, "Rock," + ReactionRecord::formatRect(midway) + "\nMix," +
                           ReactionRecord::formatRect(page->entries()[1].tile->getRect()));
    EXPECT_FALSE(queue().hasMessages("GROUPS_INITIAL"));
    EXPECT_EQ(app.calls, std::vector<std::string>{"game_layout"});

    page->onHide();
    EXPECT_TRUE(page->entries().empty());
    EXPECT_EQ(container->getChildren().size(), before - 6);
    EXPECT_EQ(queue().takeMessage("END_REACTION"), "Rock");
}

// A portrait page whose ray picture is not named shows no rays; the particles still mark.
TEST_F(ReactionResultPage, PortraitWithoutRayPictureStillMarksNewResults)
{
    std::string noRay = kPortraitPage;
    const std::string ray = R"(<Property key="rayName">interface/group_select.png</Property>)";
    noRay.replace(noRay.find(ray), ray.size(), R"(<Property key="rayName"></Property>)");
    auto page = shown<LayoutReactionResultPortrait>(record({{"Lava", true}}), noRay.c_str());
    ASSERT_EQ(page->entries().size(), 1u);
    EXPECT_EQ(page->entries()[0].ray->getTexture(), nullptr);
    EXPECT_NE(page->entries()[0].picture->findChild("0"), nullptr);
}

} // namespace
