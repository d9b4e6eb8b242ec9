#include "ProgressFixture.h"

#include "progress/quests/QuestProgressScreens.h"
#include "render/widgets/Angle.h"
#include "render/widgets/ZButton.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gameflow::PackageText;
using progresstest::kFrame;
using progresstest::ProgressTest;

constexpr const char* kStart = R"(<Element group="Basics">Air</Element><Element group="Basics">Earth</Element>
<Element group="Basics">Fire</Element><Element group="Basics">Water</Element>)";

class QuestProgress : public ProgressTest {
protected:
    // One quest, current, with the further elements (none: the fixture's) and the total its
    // episode declares (0: counted).
    Game& quest(const std::string& elements = "", int total = 0)
    {
        writeWorld({PackageText("quest_1", "unlocked=\"1\"", "quest")});
        if (!elements.empty())
            device->setFile("data/flow/elements.xml", std::string("<Elements>") + kStart + elements + "</Elements>");
        if (total != 0) {
            std::string episode;
            device->readFile("data/flow/quest_1.xml", episode);
            episode.replace(0, 9, "<Episode spec_total=\"" + std::to_string(total) + "\">");
            device->setFile("data/flow/quest_1.xml", episode);
        }
        flow = std::make_unique<GameFlow>();
        flow->load();
        progress.flow = flow.get();
        flow->switchToGame("quest_1");
        return game("quest_1");
    }

    static bool visible(Widget& screen, const std::string& name)
    {
        Widget* child = screen.findChild(name, true);
        EXPECT_NE(child, nullptr) << name;
        return child != nullptr && child->isVisible();
    }
};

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

TEST_F(QuestProgress, SurvivorShowsOnePositionByTheProgress)
{
    Game& game = quest("", 8);
    for (const char* name : {"Steam", "Mud", "Lava"})
        game.openElement(name, 0, false);
    ASSERT_EQ(game.getProgress(false, false, false), (std::pair<std::uint32_t, std::uint32_t>{3, 8}));
    auto screen = make<LayoutSurvivorProgress>(survivorXml(5));
    screen->onShow();
    ASSERT_EQ(screen->getPositions().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(screen->getPositions()[i]->isVisible(), i == 1) << i;
    EXPECT_TRUE(visible(*screen, "progress"));
    EXPECT_TRUE(visible(*screen, "objectives"));
    for (const char* ending : {"complete_success", "complete_killed", "complete_torture"})
        EXPECT_FALSE(visible(*screen, ending)) << ending;
}

TEST_F(QuestProgress, SurvivorEndings)
{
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
        for (const char* name : {"complete_success", "complete_killed", "complete_torture"})
            EXPECT_EQ(visible(*screen, name), name == ending) << name;
    }
}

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
    EXPECT_TRUE(visible(*broken, "pos_00"));
    EXPECT_TRUE(visible(*broken, "pos_01"));
    EXPECT_TRUE(visible(*broken, "objectives"));
}

std::string santaXml()
{
    std::string xml = "<LayoutSantaProgress name=\"santa\">";
    for (const auto& character : LayoutSantaProgress::characters())
        xml += std::string("<Widget name=\"") + character.key + "_01\"/><Widget name=\"" + character.key + "_02\"/>";
    return xml +
           "<Widget name=\"robot\"/><Widget name=\"objectives\"/><Widget name=\"complete\"/></LayoutSantaProgress>";
}

TEST_F(QuestProgress, SantaRobotNeedsAllFiveDrinksAndHidesWhenKidsSafe)
{
    std::string presents;
    for (const auto& character : LayoutSantaProgress::characters())
        for (const std::string& present : character.presents)
            presents += "<Element group=\"Gifts\">" + present + "</Element>";
    Game& game = quest(presents);
    for (const char* drink : {"Rum present", "Absinthe present", "Beer present", "Tequila present"})
        game.openElement(drink, 0, false);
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

    game.openElement("Vodka present", 0, false);
    game.setHideAdultElements(true);
    screen->onShow();
    EXPECT_FALSE(visible(*screen, "robot_01"));
    EXPECT_TRUE(visible(*screen, "robot_02"));
    EXPECT_FALSE(visible(*screen, "robot")) << "kids-safe";
}

std::string princessXml(int pairs)
{
    std::string xml = "<LayoutPrincessProgress name=\"princess\">";
    for (int i = 0; i < pairs; ++i)
        xml += "<Widget name=\"cross_0" + std::to_string(i) + "_1\"/><Widget name=\"cross_0" + std::to_string(i) +
               "_2\"/>";
    return xml + "<Widget name=\"objectives\"/><Widget name=\"complete\"/></LayoutPrincessProgress>";
}

TEST_F(QuestProgress, PrincessCrossesUpToTheProgress)
{
    Game& game = quest("", 8);
    auto screen = make<LayoutPrincessProgress>(princessXml(6));
    screen->onShow();
    ASSERT_EQ(screen->getCrosses().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(screen->getCrosses()[i].second->isVisible(), i == 0) << i;
    EXPECT_FALSE(visible(*screen, "complete"));

    game.setCompleted(true);
    screen->onShow();
    for (const auto& [open, crossed] : screen->getCrosses()) {
        EXPECT_FALSE(open->isVisible());
        EXPECT_TRUE(crossed->isVisible());
    }
    EXPECT_TRUE(visible(*screen, "complete"));
    EXPECT_FALSE(visible(*screen, "objectives"));

    auto none = make<LayoutPrincessProgress>(princessXml(0));
    none->onShow();
    EXPECT_TRUE(none->getCrosses().empty());
}

std::string raceXml(const std::string& step)
{
    return R"(<LayoutQADProgress name="race"><Widget name="start_point" x="0" y="600"/>
<Image name="angel" x="100" y="0"/><Image name="demon" x="300" y="0"/>
<Text name="count_text" text=")" +
           step + R"(" no_format="1"/><Text name="number_1" text="3/10" no_format="1"/>
<Text name="number_2" text="5/10" no_format="1"/><Widget name="objectives"/><Widget name="complete"/></LayoutQADProgress>)";
}

TEST_F(QuestProgress, RaceRaisesTheFiguresAndSwaysThemUnlessTheStepIsZero)
{
    quest();
    auto screen = make<LayoutQADProgress>(raceXml("20"));
    screen->onShow();
    EXPECT_FLOAT_EQ(screen->findChild("angel", true)->getPosition().y, 540.0f);
    EXPECT_FLOAT_EQ(screen->findChild("demon", true)->getPosition().y, 500.0f);
    EXPECT_EQ(screen->getEffects().size(), 2u);
    screen->update(kFrame);

    auto still = make<LayoutQADProgress>(raceXml("0"));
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

TEST_F(QuestProgress, DecadesAreCompleteWhenEveryElementIsHeldOrNoneExists)
{
    std::string elements = R"(<Element group="1900s">Radio</Element><Element group="1900s">Cinema</Element>
<Element group="1910s">Tank</Element>)";
    Game& game = quest(elements);
    game.openElement("Radio", 0, false);
    game.openElement("Tank", 0, false);
    std::string xml = "<Layout20thProgress name=\"decades\"><Widget name=\"progress\">";
    for (int i = 0; i < 10; ++i)
        xml += "<Button name=\"pos_0" + std::to_string(i) + "\"><State name=\"complete\"/></Button>";
    xml += "</Widget><Widget name=\"objectives\"/><Widget name=\"complete\"/></Layout20thProgress>";
    auto screen = make<Layout20thProgress>(xml);
    screen->onShow();
    auto state = [&](int i) {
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

TEST_F(QuestProgress, ArrowTurnsByTheProgressAndWaversOnlyWhileOpen)
{
    struct Case {
        std::string elements;
        std::vector<std::string> opened;
        bool completed;
        float degrees;
        std::size_t effects;
    };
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
        EXPECT_NEAR(std::fmod(degrees, 360.0f), std::fmod(c.degrees, 360.0f), 0.01f);
        EXPECT_EQ(screen->getEffects().size(), c.effects);
    }
}

} // namespace
