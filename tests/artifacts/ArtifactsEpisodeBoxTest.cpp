// The box of the artifacts an episode needs, read from its template and shown as the tree
// screen shows it.
#include "../progress/ProgressFixture.h"

#include "artifacts/ArtifactMng.h"
#include "artifacts/ArtifactsEpisodeMessageBox.h"
#include "render/widgets/Label.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// One entry of the template, numbered from 1. It starts hidden and has no x, so a visible, placed
// entry proves that the box laid it out. The inner names repeat in every entry.
std::string entry(int i)
{
    return "<Widget name=\"artifact_" + std::to_string(i) +
           "\" y=\"5\" width=\"100\" height=\"170\" visible=\"0\"><Image name=\"img_a\"/><Text name=\"aname\"/>"
           "<Image name=\"img_check\" visible=\"0\"/></Widget>";
}

// The content widget is 600 wide and holds three entries of 100, which the column arithmetic in
// the tests relies on. The skip parts start hidden so that the box has to choose between them.
const std::string kTemplate =
    "<Dialog name=\"box\" width=\"600\" height=\"440\"><Text name=\"text2\" width=\"500\" height=\"40\"/>"
    "<Widget name=\"artifacts_content\" x=\"20\" width=\"600\" height=\"170\">" +
    entry(1) + entry(2) + entry(3) +
    "</Widget><Text name=\"text3\" width=\"500\" height=\"30\"/><Text name=\"txt_skip2\" visible=\"0\"/>"
    "<Button name=\"left\"><Text name=\"left_text\"/></Button><Button name=\"middle\"><Text name=\"middle_text\"/>"
    "</Button><Button name=\"right\" width=\"220\" height=\"64\"><Text name=\"right_text\"/>"
    "<Widget name=\"scip_content\" width=\"200\" height=\"60\" visible=\"0\"><Text name=\"txt_skip\"/>"
    "<Image name=\"icon_ligh\" width=\"32\" height=\"32\"/><Text name=\"txt_mana\"/></Widget></Button></Dialog>";

// Puts a closed episode, the box's template and a three-artifact catalogue in place, so each test
// only opens artifacts, builds a box and shows it.
class ArtifactsEpisodeBox : public progresstest::ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        // This is the game whose name the box prints. It starts with canopened="0", so a test can
        // see whether showing the box opens it.
        gameflow::PackageText locked("main_game_2", R"(unlocked="1" canopened="0")");
        locked.properties = R"(<Property key="gameName">GAME_FROST</Property>)";
        playWorld({locked, gameflow::PackageText("main_game_1", R"(unlocked="1")")});
        useTexts({{"GAME_FROST", "Frost"},
                  {"YOU_DISCAVERY_EPISODE", "%s is open"},
                  {"YOU_DISCAVERY_EPISODE2", "%s needs %d artifacts"}});
        device->setFile(application->aspectPath(ArtifactsEpisodeMessageBox::kTemplate), kTemplate);
        // The catalogue is in place before the manager is created, since the tests look artifacts
        // up without a separate loading step.
        device->setFile(ArtifactMng::kCatalogueFile, R"(<Artifacts><Artifact id="a"><Name>ART_A</Name></Artifact>
<Artifact id="b"><Name>ART_B</Name></Artifact><Artifact id="c"><Name>ART_C</Name></Artifact></Artifacts>)");
        artifacts = std::make_unique<ArtifactMng>();
    }
    void TearDown() override
    {
        // Released before the base fixture is torn down, the reverse of the order in SetUp.
        artifacts.reset();
        ProgressTest::TearDown();
    }

    Label* label(Widget& box, const std::string& name) { return childAs<Label>(&box, name); }
    // A widget that doesn't exist counts as not shown, so a false result alone doesn't prove that
    // the widget is there.
    static bool shown(Widget& box, const std::string& name)
    {
        Widget* widget = box.findChild(name, true);
        return widget != nullptr && widget->isVisible();
    }

    std::unique_ptr<ArtifactMng> artifacts;
};

// With only b assembled the episode stays closed and the box offers to find artifacts or skip. The
// game type changes only the kind of skip, so the layout checks repeat unchanged for each case.
TEST_F(ArtifactsEpisodeBox, ThreeNeededOneAssembledInEqualColumnsBySkipOfTheGameType)
{
    struct Case {
        int gameType;
        const char* right;
        bool manaSkip;
    };
    // Type 4 skips without a price; types 0, 1 and 16 show a mana price.
    const Case cases[] = {{0, "SKIP_FOR_MANA", true},
                          {1, "SKIP_FOR_MANA", true},
                          {4, "SKIP_AND_PLAY", false},
                          {16, "SKIP_FOR_MANA", true}};
    // Opened once for all the cases, which is why only the second entry carries the check mark in
    // each pass.
    artifacts->find("b")->open(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameType);
        device->gameType = c.gameType;
        // Created before the box and anew for each case, so the list must hold exactly the one
        // event of this showing.
        progresstest::EventLog events({"set_ar_pos"});
        ArtifactsEpisodeMessageBox box;
        box.setArtifacts({"a", "b", "c"});
        box.onShow();
        // Columns of 200 for entries of 100: each centred in its own.
        for (int i = 1; i <= 3; ++i) {
            Widget* each = box.findChild("artifact_" + std::to_string(i), true);
            ASSERT_NE(each, nullptr);
            // 600 / 3 gives columns of 200, and (200 - 100) / 2 a margin of 50, hence 50, 250 and
            // 450. The positions are relative to the content widget, so its own x of 20 isn't
            // added.
            EXPECT_FLOAT_EQ(each->getRect().x, 50.0f + 200.0f * static_cast<float>(i - 1)) << i;
            EXPECT_FLOAT_EQ(each->getRect().y, 5.0f);
            EXPECT_TRUE(each->isVisible());
            EXPECT_EQ(shown(*each, "img_check"), i == 2) << i;
        }
        // All three entries have an "aname"; the search from the box finds the first entry's.
        EXPECT_EQ(label(box, "aname")->getText(), "ART_A");
        EXPECT_THAT(events.names, testing::ElementsAre("set_ar_pos"));
        // The text is a format from data: what does not fit stays as written.
        EXPECT_EQ(label(box, "text2")->getText(), "Frost needs %d artifacts");
        // Two buttons here, left to find artifacts and right to skip. Mode 1 in the next test uses
        // the middle button alone.
        EXPECT_EQ(box.getButtonMode(), 2);
        EXPECT_EQ(box.getTexts().at(ZMessageBox::kLeftText), "FIND_ARTIFACTS");
        EXPECT_EQ(box.getTexts().at(ZMessageBox::kRightText), c.right);
        EXPECT_TRUE(shown(box, "text3"));
        EXPECT_EQ(shown(box, "scip_content"), c.manaSkip);
        EXPECT_EQ(shown(box, "txt_skip2"), !c.manaSkip);
        // The price line says "skip" itself: the button's label is not printed over it.
        EXPECT_EQ(shown(box, "right_text"), !c.manaSkip);
        if (c.manaSkip)
            EXPECT_EQ(label(box, "txt_mana")->getText(), "100");
        // Showing the box must not open the episode while an artifact is missing.
        EXPECT_FALSE(game("main_game_2").canBeOpened());
        box.onHide();
    }
}

TEST_F(ArtifactsEpisodeBox, AllAssembledOrNoneNeededOpensTheEpisodeBeforeTheBoxShows)
{
    // An empty list counts as complete: with nothing needed, nothing is missing.
    const std::vector<std::vector<std::string>> lists = {{"a", "c"}, {}};
    for (const std::vector<std::string>& list : lists) {
        SCOPED_TRACE(list.size());
        // The first pass opens the game, so it is closed again here; otherwise the second pass
        // would succeed without the box doing anything.
        game("main_game_2").setCanOpened(false);
        artifacts->find("a")->open(true);
        artifacts->find("c")->open(true);
        progresstest::EventLog events({"set_ar_pos"});
        ArtifactsEpisodeMessageBox box;
        box.setArtifacts(list);
        box.onShow();
        // Checked straight after onShow with no button answered, so the showing itself must have
        // opened the episode.
        EXPECT_TRUE(game("main_game_2").canBeOpened());
        EXPECT_EQ(box.getButtonMode(), 1);
        EXPECT_EQ(box.getTexts().at(ZMessageBox::kMiddleText), "MESSAGEBOX_CONTINUE");
        EXPECT_EQ(label(box, "text2")->getText(), "Frost is open");
        EXPECT_FALSE(shown(box, "text3"));
        // The complete box raises no "set_ar_pos", unlike the box with artifacts still to find.
        EXPECT_TRUE(events.names.empty());
        // An empty list lays out no column: the entries keep their template place.
        EXPECT_EQ(shown(box, "artifact_3"), false);
        box.onHide();
    }
}

// An id missing from the catalogue counts as not assembled, so the episode stays closed although a
// is open. The second half removes the game flow instead.
TEST_F(ArtifactsEpisodeBox, UnknownArtifactsAndNoCurrentGameMarkNothing)
{
    artifacts->find("a")->open(true);
    ArtifactsEpisodeMessageBox box;
    box.setArtifacts({"a", "gone"});
    box.onShow();
    EXPECT_TRUE(shown(box, "artifact_1"));
    EXPECT_FALSE(shown(box, "artifact_2")); // no such artifact: untouched, not found
    EXPECT_FALSE(game("main_game_2").canBeOpened());
    EXPECT_EQ(box.getButtonMode(), 2);
    box.onHide();

    progress.flow = nullptr; // no game flow, so no current game
    ArtifactsEpisodeMessageBox alone;
    // The only needed artifact is already open, so with a current game this list would open the
    // episode. Without one, the box falls back to the two-button form.
    alone.setArtifacts({"a"});
    alone.onShow();
    EXPECT_FALSE(game("main_game_2").canBeOpened());
    EXPECT_EQ(alone.getButtonMode(), 2);
    // The missing game name becomes empty text, which leaves the leading space.
    EXPECT_EQ(label(alone, "text2")->getText(), " needs %d artifacts");
    alone.onHide();
}

} // namespace
