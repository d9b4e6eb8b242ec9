/*
 * Builds quest progress screens from XML, calls onShow() and reads back which children are
 * visible, where they stand and how many effects run. QuestProgress::quest() comes first in a
 * test: it writes a one-quest world to the device, loads a new GameFlow from it and makes that
 * quest current. A test then opens elements or sets the completed flag on the returned Game, and
 * the next onShow() turns that state into widgets. The first tests use small layouts put together
 * here, while PictureQuests sends the element lists and layout files of the resources directory
 * along the same path.
 */
#include "ProgressFixture.h"

#include "progress/quests/QuestProgressScreens.h"
#include "render/widgets/Angle.h"
#include "render/widgets/ZButton.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>

namespace {

using gameflow::PackageText;
using progresstest::kFrame;
using progresstest::ProgressTest;

// Put in front of the further elements when quest() replaces the list. They are elements of the
// quest but no part of its total: a list of these four alone gives a total of 0.
constexpr const char* kStart = R"(<Element group="Basics">Air</Element><Element group="Basics">Earth</Element>
<Element group="Basics">Fire</Element><Element group="Basics">Water</Element>)";

// The element list and the total can be varied separately: a list passed to quest() replaces the
// fixture's, while a total only overrides the number that would be counted.
class QuestProgress : public ProgressTest {
protected:
    // One quest, current, with the further elements (none: the fixture's) and the total its
    // episode declares (0: counted).
    Game& quest(const std::string& elements = "", int total = 0)
    {
        // The default files go first, since the blocks below overwrite single ones of them, and
        // the second block reads back the episode before it changes it.
        writeWorld({PackageText("quest_1", "unlocked=\"1\"", "quest")});
        // An empty string keeps the fixture's list. A single blank is enough to replace it with
        // the start elements alone, which the arrow test uses.
        if (!elements.empty())
            device->setFile("data/flow/elements.xml", std::string("<Elements>") + kStart + elements + "</Elements>");
        // With 0 the episode stays untouched and the total is counted. Otherwise the declared
        // number wins, for example 8 although the fixture's own list counts 5.
        if (total != 0) {
            std::string episode;
            device->readFile("data/flow/quest_1.xml", episode);
            // The file has to begin with exactly "<Episode>", which is 9 characters. For a total
            // of 8 that tag becomes "<Episode spec_total="8">" and the rest is kept.
            episode.replace(0, 9, "<Episode spec_total=\"" + std::to_string(total) + "\">");
            device->setFile("data/flow/quest_1.xml", episode);
        }
        // Loaded only now, with the files in place. Tests that loop over cases call quest() each
        // time to start from a newly loaded game, so a Game& must be taken anew after each call.
        flow = std::make_unique<GameFlow>();
        flow->load();
        // A plain pointer that has to follow each replacement of flow; left alone it would still
        // point to the flow just destroyed.
        progress.flow = flow.get();
        flow->switchToGame("quest_1");
        return game("quest_1");
    }

    // A missing child fails the test here without ending it, and counts as not visible. So
    // EXPECT_FALSE(visible(...)) cannot pass unnoticed on a misspelt name.
    static bool visible(Widget& screen, const std::string& name)
    {
        Widget* child = screen.findChild(name, true);
        EXPECT_NE(child, nullptr) << name;
        return child != nullptr && child->isVisible();
    }
};

// The index is appended to "pos_0", so 5 gives pos_00 to pos_04, and the names keep two digits up
// to ten positions. Without endings only complete_success and complete_killed are left out;
// complete_torture stays.
std::string survivorXml(int positions, bool withEndings = true)
{
    std::string xml = "<LayoutSurvivorProgress name=\"survivor\"><Widget name=\"progress\">";
    for (int i = 0; i < positions; ++i)
        xml += "<Widget name=\"pos_0" + std::to_string(i) + "\"/>";
    xml += "</Widget>";
    if (withEndings)
        xml += "<Widget name=\"complete_success\"/><Widget name=\"complete_killed\"/>";
    return xml + "<Widget name=\"complete_torture\"/><Widget name=\"objectives\"/></LayoutSurvivorProgress>";
}

// A single position is visible at a time. The expected index fits found * (positions - 1) / total,
// rounded down: 3 * 4 / 8 = 1.5 gives pos_01.
TEST_F(QuestProgress, SurvivorShowsOnePositionByTheProgress)
{
    Game& game = quest("", 8);
    for (const char* name : {"Steam", "Mud", "Lava"})
        game.openElement(name, 0, false);
    // Checks the premise first: the declared total of 8 is in force, and the start elements are
    // not among the 3 found.
    ASSERT_EQ(game.getProgress(false, false, false), (std::pair<std::uint32_t, std::uint32_t>{3, 8}));
    auto screen = make<LayoutSurvivorProgress>(survivorXml(5));
    screen->onShow();
    ASSERT_EQ(screen->getPositions().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(screen->getPositions()[i]->isVisible(), i == 1) << i;
    EXPECT_TRUE(visible(*screen, "progress"));
    EXPECT_TRUE(visible(*screen, "objectives"));
    // The quest is not completed, so no ending may show beside the progress and the objectives.
    for (const char* ending : {"complete_success", "complete_killed", "complete_torture"})
        EXPECT_FALSE(visible(*screen, ending)) << ending;
}

// Declared ahead because the next test needs it before its definition further down.
std::string princessXml(int pairs);

// An episode declaring fewer elements than were found indexed past the lists (a heap
// overflow on both screens); the last position or cross is as far as they go.
TEST_F(QuestProgress, FoundAboveTheTotalStopsAtTheLastPosition)
{
    Game& game = quest("", 2);
    for (const char* name : {"Steam", "Mud", "Lava"})
        game.openElement(name, 0, false);
    // Makes sure the test reaches the limit: 3 found, 2 declared. By the ratio alone the index
    // would be 3 * 4 / 2 = 6, while the last position is 4.
    const auto [found, total] = game.getProgress(false, false, false);
    ASSERT_GT(found, total);
    auto survivor = make<LayoutSurvivorProgress>(survivorXml(5));
    survivor->onShow();
    ASSERT_EQ(survivor->getPositions().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(survivor->getPositions()[i]->isVisible(), i == 4) << i;
    // The same limit for the crosses: 3 * 5 / 2 = 7.5 lies past the last index 5, so all six are
    // crossed.
    auto princess = make<LayoutPrincessProgress>(princessXml(6));
    princess->onShow();
    for (const auto& [open, crossed] : princess->getCrosses())
        EXPECT_TRUE(crossed->isVisible());
}

// A completed quest swaps the progress and the objectives for one ending, chosen by the element
// the game remembers.
TEST_F(QuestProgress, SurvivorEndings)
{
    // Two names have an ending of their own. Another element, such as Stone, or none at all falls
    // to complete_success.
    const std::vector<std::pair<std::string, std::string>> cases = {{"Torture", "complete_torture"},
                                                                    {"Death", "complete_killed"},
                                                                    {"Stone", "complete_success"},
                                                                    {"", "complete_success"}};
    for (const auto& [remembered, ending] : cases) {
        SCOPED_TRACE(remembered);
        Game& game = quest();
        game.setCompleted(true);
        game.setRememberedElement(remembered);
        auto screen = make<LayoutSurvivorProgress>(survivorXml(3));
        screen->onShow();
        EXPECT_FALSE(visible(*screen, "progress"));
        EXPECT_FALSE(visible(*screen, "objectives"));
        // Looks at all three endings, so a second one shown beside the right one fails as well.
        for (const char* name : {"complete_success", "complete_killed", "complete_torture"})
            EXPECT_EQ(visible(*screen, name), name == ending) << name;
    }
}

// Two layouts the screen cannot work with: one has no position at all, the other lacks two
// endings. In both, getPositions() stays empty and the widgets checked stay visible.
TEST_F(QuestProgress, SurvivorWithoutFirstPositionOrARequiredChild)
{
    quest("", 8);
    auto none = make<LayoutSurvivorProgress>(survivorXml(0));
    none->onShow();
    EXPECT_TRUE(none->getPositions().empty()) << "no position, nothing shown";
    EXPECT_TRUE(visible(*none, "progress"));

    // Without the endings the step is skipped: the positions stay as laid out.
    auto broken = make<LayoutSurvivorProgress>(survivorXml(2, false));
    broken->onShow();
    EXPECT_TRUE(broken->getPositions().empty());
    // A full show would leave just one of the two positions visible; seeing both proves that none
    // was hidden.
    EXPECT_TRUE(visible(*broken, "pos_00"));
    EXPECT_TRUE(visible(*broken, "pos_01"));
    EXPECT_TRUE(visible(*broken, "objectives"));
}

// Takes the keys from the screen's own table, so the layout has a pair for each character in it.
// The plain "robot" is a separate widget beside robot_01 and robot_02.
std::string santaXml()
{
    std::string xml = "<LayoutSantaProgress name=\"santa\">";
    for (const auto& character : LayoutSantaProgress::characters())
        xml += std::string("<Widget name=\"") + character.key + "_01\"/><Widget name=\"" + character.key + "_02\"/>";
    return xml +
           "<Widget name=\"robot\"/><Widget name=\"objectives\"/><Widget name=\"complete\"/></LayoutSantaProgress>";
}

// In each pair _01 is shown while presents are missing and _02 once they are all found. The robot
// is tested at the edge, with four of its five drinks and then with the fifth.
TEST_F(QuestProgress, SantaRobotNeedsAllFiveDrinksAndHidesWhenKidsSafe)
{
    // Puts the presents of all characters into the quest, so a present that is not opened still
    // exists and counts as missing.
    std::string presents;
    for (const auto& character : LayoutSantaProgress::characters())
        for (const std::string& present : character.presents)
            presents += "<Element group=\"Gifts\">" + present + "</Element>";
    Game& game = quest(presents);
    for (const char* drink : {"Rum present", "Absinthe present", "Beer present", "Tequila present"})
        game.openElement(drink, 0, false);
    // This one present is enough for the dragon, which shows dragon_02 below. The zombie still
    // lacks something and keeps zombie_01.
    game.openElement("Gold present", 0, false);
    auto screen = make<LayoutSantaProgress>(santaXml());
    screen->onShow();
    EXPECT_TRUE(visible(*screen, "robot_01")) << "four drinks of five";
    EXPECT_FALSE(visible(*screen, "robot_02"));
    EXPECT_FALSE(visible(*screen, "dragon_01"));
    EXPECT_TRUE(visible(*screen, "dragon_02"));
    EXPECT_TRUE(visible(*screen, "zombie_01"));
    EXPECT_TRUE(visible(*screen, "robot"));
    EXPECT_TRUE(visible(*screen, "objectives"));
    EXPECT_FALSE(visible(*screen, "complete"));

    // The same screen is shown a second time, so onShow() has to work out the states anew. The
    // pair turns complete in spite of the kids-safe flag, which hides the separate "robot" widget.
    game.openElement("Vodka present", 0, false);
    game.setHideAdultElements(true);
    screen->onShow();
    EXPECT_FALSE(visible(*screen, "robot_01"));
    EXPECT_TRUE(visible(*screen, "robot_02"));
    EXPECT_FALSE(visible(*screen, "robot")) << "kids-safe";
}

// Each pair is an open cross, ending in _1, and a crossed one, ending in _2. getCrosses() gives
// them as first and second.
std::string princessXml(int pairs)
{
    std::string xml = "<LayoutPrincessProgress name=\"princess\">";
    for (int i = 0; i < pairs; ++i)
        xml += "<Widget name=\"cross_0" + std::to_string(i) + "_1\"/><Widget name=\"cross_0" + std::to_string(i) +
               "_2\"/>";
    return xml + "<Widget name=\"objectives\"/><Widget name=\"complete\"/></LayoutPrincessProgress>";
}

// Crosses add up where survivor positions replace each other: those up to the reached index are
// all crossed.
TEST_F(QuestProgress, PrincessCrossesUpToTheProgress)
{
    Game& game = quest("", 8);
    auto screen = make<LayoutPrincessProgress>(princessXml(6));
    screen->onShow();
    ASSERT_EQ(screen->getCrosses().size(), 6u);
    // Nothing is found yet, so the index is 0 * 5 / 8 = 0. That index is included, which is why
    // the first cross is crossed from the start.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(screen->getCrosses()[i].second->isVisible(), i == 0) << i;
    EXPECT_FALSE(visible(*screen, "complete"));

    // Completion overrides the count: still 0 of 8 found, yet all six are crossed.
    game.setCompleted(true);
    screen->onShow();
    for (const auto& [open, crossed] : screen->getCrosses()) {
        EXPECT_FALSE(open->isVisible());
        EXPECT_TRUE(crossed->isVisible());
    }
    EXPECT_TRUE(visible(*screen, "complete"));
    EXPECT_FALSE(visible(*screen, "objectives"));

    // With no pairs in the layout the list stays empty and onShow() still returns.
    auto none = make<LayoutPrincessProgress>(princessXml(0));
    none->onShow();
    EXPECT_TRUE(none->getCrosses().empty());
}

// count_text holds the step, the rise for one point; number_1 is the angel's score and number_2
// the demon's. Both figures are laid out at y 0, away from start_point at y 600, so a test can
// tell that onShow() has moved them.
std::string raceXml(const std::string& step, const std::string& score1 = "3/10", const std::string& score2 = "5/10")
{
    // In text=")" the first quote is part of the XML and )" ends the raw string, so each argument
    // lands between the quotes of its attribute.
    return R"(<LayoutQADProgress name="race"><Widget name="start_point" x="0" y="600"/>
<Image name="angel" x="100" y="0"/><Image name="demon" x="300" y="0"/>
<Text name="count_text" text=")" +
           step + R"(" no_format="1"/><Text name="number_1" text=")" + score1 + R"(" no_format="1"/>
<Text name="number_2" text=")" +
           score2 + R"(" no_format="1"/><Widget name="objectives"/><Widget name="complete"/></LayoutQADProgress>)";
}

// A figure stands at the start point's y less score times step, as y grows downwards.
TEST_F(QuestProgress, RaceRaisesTheFiguresAndSwaysThemUnlessTheStepIsZero)
{
    quest();
    auto screen = make<LayoutQADProgress>(raceXml("20"));
    screen->onShow();
    // The angel has 3 points, 600 - 3 * 20 = 540; the demon has 5, 600 - 5 * 20 = 500.
    EXPECT_FLOAT_EQ(screen->findChild("angel", true)->getPosition().y, 540.0f);
    EXPECT_FLOAT_EQ(screen->findChild("demon", true)->getPosition().y, 500.0f);
    EXPECT_EQ(screen->getEffects().size(), 2u);
    screen->update(kFrame);

    // A three-digit total is no part of the score; a plain number is the score itself.
    auto hundred = make<LayoutQADProgress>(raceXml("2", "12/100", "7"));
    hundred->onShow();
    // With a step of 2, 12 points give 600 - 24 = 576 and 7 points give 600 - 14 = 586.
    EXPECT_FLOAT_EQ(hundred->findChild("angel", true)->getPosition().y, 576.0f);
    EXPECT_FLOAT_EQ(hundred->findChild("demon", true)->getPosition().y, 586.0f);

    auto still = make<LayoutQADProgress>(raceXml("0"));
    // A step of 0 means no rise and no sway. The ten frames show that the figures also stay at 600
    // over time, and a sway divided by the step would show up as NaN.
    still->onShow();
    EXPECT_TRUE(still->getEffects().isEmpty());
    for (int i = 0; i < 10; ++i)
        still->update(kFrame);
    for (const char* name : {"angel", "demon"}) {
        const ofPoint at = still->findChild(name, true)->getPosition();
        EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.y)) << name;
        EXPECT_FLOAT_EQ(at.y, 600.0f) << name;
    }
}

// A decade is complete when none of its elements is missing, so a decade without elements is
// complete too.
TEST_F(QuestProgress, DecadesAreCompleteWhenEveryElementIsHeldOrNoneExists)
{
    // 1900s belongs to pos_00 and 1910s to pos_01. The other eight decades have no element here.
    std::string elements = R"(<Element group="1900s">Radio</Element><Element group="1900s">Cinema</Element>
<Element group="1910s">Tank</Element>)";
    Game& game = quest(elements);
    game.openElement("Radio", 0, false);
    game.openElement("Tank", 0, false);
    std::string xml = "<Layout20thProgress name=\"decades\"><Widget name=\"progress\">";
    // Each button carries a state named "complete" for the screen to switch to.
    for (int i = 0; i < 10; ++i)
        xml += "<Button name=\"pos_0" + std::to_string(i) + "\"><State name=\"complete\"/></Button>";
    xml += "</Widget><Widget name=\"objectives\"/><Widget name=\"complete\"/></Layout20thProgress>";
    auto screen = make<Layout20thProgress>(xml);
    screen->onShow();
    auto state = [&](int i) {
        // i is the decade's index from 0 to 9, as the name has room for one digit.
        return dynamic_cast<ZButton*>(screen->findChild("pos_0" + std::to_string(i), true))->getState();
    };
    EXPECT_EQ(state(0), "") << "Cinema is missing";
    EXPECT_EQ(state(1), "complete");
    EXPECT_EQ(state(5), "complete") << "an empty decade";

    // Without "progress" the step is skipped, logged.
    auto broken = make<Layout20thProgress>("<Layout20thProgress><Widget name=\"objectives\"/></Layout20thProgress>");
    broken->onShow();
    EXPECT_TRUE(visible(*broken, "objectives"));
}

// The arrow turns through 45 degrees, from -22.5 with nothing found to 22.5 on completion, adding
// 45 * found / total on the way. It wavers only if something is found and the quest is still open.
TEST_F(QuestProgress, ArrowTurnsByTheProgressAndWaversOnlyWhileOpen)
{
    struct Case {
        // Passed to quest() as it stands, so an empty string means the fixture's five elements.
        std::string elements;
        std::vector<std::string> opened;
        bool completed;
        // Expected angle, written as a positive one: -22.5 is 337.5.
        float degrees;
        std::size_t effects;
    };
    // A total of 0 has to rest at the same angle as 0 of 5; dividing 0 by 0 would give NaN. The
    // completed case has nothing opened, so its 22.5 comes from the flag and not from the count.
    const std::vector<Case> cases = {
        {"", {}, false, 337.5f, 0},                       // 0 of 5
        {" ", {}, false, 337.5f, 0},                      // total 0
        {"", {"Steam", "Mud"}, false, 337.5f + 18.0f, 1}, // 2 of 5: -22.5 + 18
        {"", {}, true, 22.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Game& game = quest(c.elements);
        for (const std::string& name : c.opened)
            game.openElement(name, 0, false);
        game.setCompleted(c.completed);
        auto screen = make<LayoutYornVsSkarnProgress>(
            "<LayoutYornVsSkarnProgress><Image name=\"arrow\"/><Widget name=\"objectives\"/>"
            "<Widget name=\"complete\"/></LayoutYornVsSkarnProgress>");
        screen->onShow();
        const float degrees = screen->findChild("arrow", true)->getRotation().degrees();
        EXPECT_FALSE(std::isnan(degrees));
        // fmod takes off whole turns but keeps the sign, so an angle reported as -22.5 would not
        // match 337.5.
        EXPECT_NEAR(std::fmod(degrees, 360.0f), std::fmod(c.degrees, 360.0f), 0.01f);
        EXPECT_EQ(screen->getEffects().size(), c.effects);
    }
}

// Our picture quests on their own progress screens: the layout file as the game reads it
// (under its class), the quest's real elements, some of them found.
class PictureQuests : public QuestProgress {
protected:
    // The quest's elements without the four start ones the fixture already has.
    static std::string elementsOf(const std::string& quest)
    {
        std::string text =
            testsupport::readFileBytes(testsupport::resourcesDir() / "data" / "episodes" / (quest + "_elements.xml"));
        // The blank in the search text keeps it from stopping at the enclosing <Elements> tag. If
        // no element is found, first is npos, the loop does not run and the result is empty.
        const std::size_t first = text.find("<Element ");
        const std::size_t end = text.rfind("</Elements>");
        std::string elements;
        std::size_t at = first;
        // Works line by line and expects one element on each: a line that names a start element is
        // dropped whole.
        while (at < end) {
            const std::size_t next = text.find('\n', at);
            const std::string line = text.substr(at, next - at);
            bool start = false;
            for (const char* name : {">Air<", ">Earth<", ">Fire<", ">Water<"})
                start = start || line.find(name) != std::string::npos;
            if (!start)
                elements += line;
            // Jumps over the line break and indentation to the next tag. After the last element
            // that tag is </Elements>, where at equals end and the loop stops.
            at = text.find('<', next);
        }
        return elements;
    }

    // The screen's file with its root named by the class, as the layout list gives it.
    template <class T> std::unique_ptr<T> screen(const std::string& quest, const std::string& className)
    {
        std::string xml = testsupport::readFileBytes(testsupport::resourcesDir() / "aspect" / "1024x768" / "layouts" /
                                                     "screens" / ("quest_" + quest + "_progress.xml"));
        const std::string root = "<Widget name=\"" + quest + "_progress\">";
        const std::size_t open = xml.find(root);
        // The root encloses the other widgets, so the last closing tag is its own.
        const std::size_t close = xml.rfind("</Widget>");
        EXPECT_NE(open, std::string::npos) << quest;
        // A root with another name fails the test and gives nullptr, on which the callers stop
        // with ASSERT_NE.
        if (open == std::string::npos)
            return nullptr;
        // The closing tag, 9 characters long, is replaced first. It lies behind the opening one,
        // so open stays valid; the other way round, the changed length of the root tag would shift
        // close.
        xml.replace(close, 9, "</" + className + ">");
        xml.replace(open, root.size(), "<" + className + " name=\"" + quest + "_progress\">");
        // No pictures here: only what the screen shows and hides counts.
        return make<T>(std::regex_replace(xml, std::regex(" (image|pressed)=\"[^\"]*\""), ""));
    }

    // The named quest's elements are loaded into quest_1, with the total counted. Asking
    // findElement() first makes a name the quest lacks fail by itself, not just as a lower count
    // later.
    Game& play(const std::string& name, const std::vector<std::string>& opened)
    {
        Game& game = quest(elementsOf(name));
        for (const std::string& element : opened) {
            EXPECT_NE(game.findElement(element), nullptr) << element;
            game.openElement(element, 0, false);
        }
        return game;
    }
};

TEST_F(PictureQuests, CastawayMarkerAndEndings)
{
    Game& game = play("castaway", {"Island", "Driftwood", "Raft"});
    auto castaway = screen<LayoutSurvivorProgress>("castaway", "LayoutSurvivorProgress");
    ASSERT_NE(castaway, nullptr);
    castaway->onShow();
    ASSERT_EQ(castaway->getPositions().size(), 5u);
    // 3 * 4 / 7 = 1.71, rounded down to 1.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(castaway->getPositions()[i]->isVisible(), i == 1) << "3 of 7 found: " << i;
    // setRememberedElement() is not called here: opening Torture is what leads to its ending once
    // the quest is completed.
    game.openElement("Torture", 0, false);
    game.setCompleted(true);
    castaway->onShow();
    EXPECT_TRUE(visible(*castaway, "complete_torture"));
    EXPECT_FALSE(visible(*castaway, "complete_success"));
    EXPECT_FALSE(visible(*castaway, "progress"));
}

TEST_F(PictureQuests, EveryGiftIsAnElementOfTheQuestAndEveryFigureIsDrawn)
{
    // With one of its drinks left out, the robot is the single incomplete character, so one show
    // covers both states. The other names all pass through play(), which checks them against the
    // quest's elements.
    std::vector<std::string> presents;
    for (const auto& character : LayoutSantaProgress::characters())
        for (const std::string& present : character.presents)
            if (present != "Vodka present")
                presents.push_back(present);
    play("gifts", presents);
    auto gifts = screen<LayoutSantaProgress>("gifts", "LayoutSantaProgress");
    ASSERT_NE(gifts, nullptr);
    gifts->onShow();
    for (const auto& character : LayoutSantaProgress::characters()) {
        const std::string key = character.key;
        // visible() also fails if the layout file lacks the figure, so both pictures of each
        // character have to be there.
        EXPECT_EQ(visible(*gifts, key + "_01"), key == "robot") << key;
        EXPECT_EQ(visible(*gifts, key + "_02"), key != "robot") << key;
    }
    EXPECT_TRUE(visible(*gifts, "robot"));
    EXPECT_TRUE(visible(*gifts, "objectives"));
}

// Runs three quests in turn. Each play() replaces the flow, so a screen is checked to the end
// before the next quest is loaded.
TEST_F(PictureQuests, TowerStepsDecadesAndArrow)
{
    play("tower", {"Stone", "Grass", "Rope"});
    auto tower = screen<LayoutPrincessProgress>("tower", "LayoutPrincessProgress");
    ASSERT_NE(tower, nullptr);
    tower->onShow();
    ASSERT_EQ(tower->getCrosses().size(), 6u);
    // 3 * 5 / 9 = 1.67, rounded down to 1, so crosses 0 and 1 are crossed.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(tower->getCrosses()[i].second->isVisible(), i <= 1) << "3 of 9 found: " << i;

    // These two complete the first decade. The other nine must not count as complete, which holds
    // only if each has an element still to be found.
    play("century", {"Metal", "Aeroplane"});
    auto century = screen<Layout20thProgress>("century", "Layout20thProgress");
    ASSERT_NE(century, nullptr);
    century->onShow();
    for (int i = 0; i < 10; ++i) {
        auto* medal = dynamic_cast<ZButton*>(century->findChild("pos_0" + std::to_string(i), true));
        ASSERT_NE(medal, nullptr) << i;
        EXPECT_EQ(medal->getState(), i == 0 ? "complete" : "") << "every decade has an invention: " << i;
    }

    play("daybreak", {"Light", "Sun"});
    auto daybreak = screen<LayoutYornVsSkarnProgress>("daybreak", "LayoutYornVsSkarnProgress");
    ASSERT_NE(daybreak, nullptr);
    daybreak->onShow();
    // -22.5 + 45 * 2 / 4 = 0, the middle of the turn.
    EXPECT_NEAR(daybreak->findChild("arrow", true)->getRotation().degrees(), 0.0f, 0.01f) << "2 of 4";
    EXPECT_EQ(daybreak->getEffects().size(), 1u);
}

TEST_F(PictureQuests, HeavenRaisesTheFiguresByTheirPoints)
{
    play("heaven", {});
    auto heaven = screen<LayoutQADProgress>("heaven", "LayoutQADProgress");
    ASSERT_NE(heaven, nullptr);
    heaven->onShow();
    // With no points the figures stay at the start height, whatever the step.
    EXPECT_FLOAT_EQ(heaven->findChild("angel", true)->getPosition().y, 560.0f) << "no points yet";
    // The sway depends on the step and not on the score, so both figures move even with no points.
    EXPECT_EQ(heaven->getEffects().size(), 2u) << "a step of 40";
}

} // namespace
