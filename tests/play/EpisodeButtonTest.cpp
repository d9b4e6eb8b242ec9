// The episode tile: which of its parts show for the episode's state, the count of found
// elements, and the attention animation on the episode to take next.
#include "PlayFixture.h"

#include "animation/AnimationController.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "play/episodes/EpisodeButton.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"

#include <tinyxml.h>

#include <ostream>

namespace {

using namespace playtest;

// Every part the tile drives, named as the class looks for them.
std::string tileXml(const std::string& name, const std::string& attributes = "")
{
    // The name and the attributes are spliced into the root tag as they are, so both must already
    // be valid XML. The controller has autoPlay="0", so an animation found running was started by
    // the tile and not by loading.
    return R"(<EpisodeButton name=")" + name + "\" " + attributes + R"( width="100" height="100">
      <Widget name="frame">
        <Button name="play" width="100" height="100">
          <State name="ready" image="/interface/new1.png"/>
          <Text name="statsElements" width="100" height="20"/>
        </Button>
        <Widget name="ready"/>
        <Widget name="unloced_progress"/>
        <Widget name="unloced_reset"/>
        <Widget name="icon_buy"/>
        <AnimController name="anim_click_me" autoPlay="0"><EfxWait duration="1"/></AnimController>
      </Widget>
      <Widget name="locked"/>
      <Widget name="icon_locked"/>
      <Widget name="icon"/>
    </EpisodeButton>)";
}

// Builds tiles from text and reads back their visible parts and their animation. Tests call
// world() before makeTile(), so that the game a tile is named after exists by the time the tile is
// shown.
class EpisodeTile : public PlayTest {
protected:
    std::unique_ptr<EpisodeButton> makeTile(const std::string& name, const std::string& attributes = "")
    {
        TiXmlDocument document;
        document.Parse(tileXml(name, attributes).c_str());
        // The factory is asked for the tag "EpisodeControl", not the "EpisodeButton" of the XML
        // root, so the cast below also checks which class is registered under that tag.
        std::unique_ptr<Widget> created = Widget::createChildByTag(FactoryRegistry::instance(), "EpisodeControl");
        auto* tile = dynamic_cast<EpisodeButton*>(created.get());
        EXPECT_NE(tile, nullptr);
        // created must let go before owned takes the same pointer; otherwise both would delete the
        // tile.
        created.release();
        std::unique_ptr<EpisodeButton> owned(tile);
        // The document owns the element passed here and is destroyed on return, so loading has to
        // happen while it is still in scope.
        owned->loadFromXml("tiles.xml", document.RootElement());
        return owned;
    }
    // The parts shown, in the order of the visibility table.
    static std::string shown(EpisodeButton& tile)
    {
        std::string result;
        // The order of this list fixes the order of the names in the result, and expected strings
        // must follow it: with only "icon" and "play" visible the result is "play icon".
        for (const char* name :
             {"play", "ready", "locked", "icon_locked", "icon", "unloced_progress", "unloced_reset", "icon_buy"})
            if (tile.findChild(name, true)->isVisible())
                result += std::string(result.empty() ? "" : " ") + name;
        return result;
    }
    static bool attention(EpisodeButton& tile)
    {
        return dynamic_cast<AnimationController*>(tile.findChild("anim_click_me", true))->isPlaying();
    }
    // The next attributes link m1, m2 and m3 into a chain in which only m1 starts unlocked. q and
    // x are unlocked too, but have the type "quest".
    GameFlow& world()
    {
        gameflow::PackageText first("m1", "unlocked=\"1\" next=\"m2\"");
        gameflow::PackageText second("m2", "next=\"m3\"");
        gameflow::PackageText third("m3");
        gameflow::PackageText quest("q", "unlocked=\"1\"", "quest");
        gameflow::PackageText adult("x", "unlocked=\"1\"", "quest");
        // x differs from q only by its name and this property, which the kids-safe cases depend
        // on.
        adult.properties = R"(<Property key="adult">1</Property>)";
        return startWorld({first, second, third, quest, adult});
    }
};

// One row of the table. The what field also becomes the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct VisibilityCase {
    const char* what;
    const char* game;
    bool completed;
    bool kidsSafe;
    const char* attributes;
    const char* shown;
    const char* playState;

    // GoogleTest finds this overload by argument-dependent lookup and prints the case's name
    // instead of the raw bytes of the struct.
    friend void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.what; }
};

class TileParts : public EpisodeTile, public testing::WithParamInterface<VisibilityCase> { };

TEST_P(TileParts, FollowTheEpisodesState)
{
    const VisibilityCase& c = GetParam();
    world();
    config().setUInt("options_kids_safe", c.kidsSafe ? 1 : 0);
    // "nobody" has no game, hence the null check. Completion and the kids-safe option are set
    // before onShow(), after which the parts are compared without a further refresh.
    if (Game* game = flow->getGame(c.game))
        game->setCompleted(c.completed);
    auto tile = makeTile(c.game, c.attributes);
    tile->onShow();
    EXPECT_EQ(shown(*tile), c.shown);
    EXPECT_EQ(dynamic_cast<ZButton*>(tile->findChild("play", true))->getState(), c.playState);
}

// Neighbouring rows differ in one input where possible. Completing m1 adds "ready" and drops
// "unloced_progress", unless hide_progress="0" keeps it. The two rows for x differ only in the
// option: with it on, the unlocked game shows as locked and loses "icon_buy" as well, which the
// locked m2 keeps.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileParts,
    testing::Values(VisibilityCase{"unlocked", "m1", false, false, "",
                                   "play icon unloced_progress unloced_reset icon_buy", ""},
                    VisibilityCase{"completed_hides_progress", "m1", true, false, "",
                                   "play ready icon unloced_reset icon_buy", "ready"},
                    VisibilityCase{"completed_keeps_progress", "m1", true, false, "hide_progress=\"0\"",
                                   "play ready icon unloced_progress unloced_reset icon_buy", "ready"},
                    VisibilityCase{"locked", "m2", false, false, "", "locked icon_locked icon_buy", ""},
                    VisibilityCase{"no_such_game", "nobody", false, false, "", "locked icon_locked icon_buy", ""},
                    VisibilityCase{"adult_under_kids_safe", "x", false, true, "", "locked icon_locked", ""},
                    VisibilityCase{"adult_without_kids_safe", "x", false, false, "",
                                   "play icon unloced_progress unloced_reset icon_buy", ""}),
    [](const testing::TestParamInfo<VisibilityCase>& info) { return std::string(info.param.what); });

// "ready" is the play button's state only when the button has that state's picture.
TEST_F(EpisodeTile, ReadyStateOnlyWithItsPicture)
{
    world();
    // The game is completed, as in the rows that expect "ready", so the missing picture is what
    // leaves the state empty.
    flow->getGame("m1")->setCompleted(true);
    TiXmlDocument document;
    document.Parse(R"(<EpisodeButton name="m1"><Button name="play"/></EpisodeButton>)");
    // This tile has a play button and none of the other parts, so onShow() must also cope with
    // their absence.
    EpisodeButton tile;
    tile.loadFromXml("tiles.xml", document.RootElement());
    tile.onShow();
    EXPECT_EQ(dynamic_cast<ZButton*>(tile.findChild("play"))->getState(), "");
}

// The count of opened visible elements over visible elements, through the text's format;
// a format that does not fit its numbers is written as it stands.
TEST_F(EpisodeTile, CountOfFoundElements)
{
    world();
    auto tile = makeTile("m1");
    tile->onShow();
    auto* count = dynamic_cast<Label*>(tile->findChild("statsElements", true));
    EXPECT_EQ(count->getText(), "TITLE_EPISODE_ELEMENTS") << "the key without a translation";

    useTexts({{"TITLE_EPISODE_ELEMENTS", "%d of %d found"}});
    // A changed translation reaches the label only when the tile formats its text again, so each
    // useTexts() is followed by a refresh.
    tile->refresh();
    EXPECT_EQ(count->getText(), "4 of 9 found");
    useTexts({{"TITLE_EPISODE_ELEMENTS", "%s of %d"}});
    tile->refresh();
    // The misfitting %s stays in the text and uses up no number: the first count, 4, goes to the
    // %d after it, and the 9 is left out.
    EXPECT_EQ(count->getText(), "%s of 4");

    auto nobody = makeTile("nobody");
    nobody->onShow();
    EXPECT_EQ(dynamic_cast<Label*>(nobody->findChild("statsElements", true))->getText(), "");
}

// Only the first unlocked, not completed game of the main chain plays its animation; games
// of other types never do.
TEST_F(EpisodeTile, AttentionOnTheNextEpisodeOfTheMainChain)
{
    world();
    // With the whole chain unlocked, completion alone decides between its games: m1 and m2 are
    // done, which leaves m3.
    for (const char* name : {"m1", "m2", "m3"})
        flow->getGame(name)->setUnlocked(true);
    flow->getGame("m1")->setCompleted(true);
    flow->getGame("m2")->setCompleted(true);
    // q is unlocked and not completed, so only its type keeps it from playing.
    std::map<std::string, bool> expected = {{"m1", false}, {"m2", false}, {"m3", true}, {"q", false}};
    for (const auto& [name, plays] : expected) {
        auto tile = makeTile(name);
        tile->onShow();
        EXPECT_EQ(attention(*tile), plays) << name;
        EXPECT_EQ(EpisodeButton::isNextToPlay(*flow, name), plays) << name;
    }
    // m2 comes before m3 in the chain, so reopening it takes the attention away from m3, although
    // m3 itself has not changed.
    flow->getGame("m2")->setCompleted(false);
    EXPECT_TRUE(EpisodeButton::isNextToPlay(*flow, "m2"));
    EXPECT_FALSE(EpisodeButton::isNextToPlay(*flow, "m3"));
}

// Unlocking a game elsewhere refreshes every shown tile at once; a deactivated tile no
// longer listens.
TEST_F(EpisodeTile, UnlockRefreshesShownTiles)
{
    world();
    // With m1 completed, m2 becomes the next episode as soon as it is unlocked, which the
    // attention check below relies on.
    flow->getGame("m1")->setCompleted(true);
    auto second = makeTile("m2");
    auto third = makeTile("m3");
    // Neither tile gets onActivate(): being shown is enough for a tile to follow unlocks.
    second->onShow();
    third->onShow();
    EXPECT_EQ(shown(*second), "locked icon_locked icon_buy");
    // No refresh() is called between this and the checks, so the change of parts must come from
    // the tile's own reaction to the unlock.
    flow->unlockGame("m2");
    EXPECT_EQ(shown(*second), "play icon unloced_progress unloced_reset icon_buy");
    EXPECT_TRUE(attention(*second));
    third->onDeactivate();
    flow->getGame("m3")->setUnlocked(true);
    EXPECT_EQ(shown(*third), "locked icon_locked icon_buy") << "not listening any more";
}

} // namespace
