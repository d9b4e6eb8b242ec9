/*
 * Follows a planet element from a named layer in the planet file to a picture that has been shown.
 * Games open elements, updateOpenedElements carries that over to the planet, and nextElementToShow
 * gives the next one that is opened but not yet shown; intro mode goes by picks instead.
 * PlanetLogic reads the planet file and its save when instance() first creates it, so a test puts
 * both in place before that call. Calling destroyInstance and then instance() acts as a restart,
 * and the fixture destroys the singleton after each test.
 */
#include "PlanetFixture.h"

#include "planet/PlanetControl.h"
#include "progress/tutorial/TurorialMng.h"
#include "render/widgets/Widget.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using gameflow::PackageText;
using planettest::PlanetTest;

// Two linked main games, the second one locked, and an unlocked quest outside the chain.
// loadPlanetWorld makes the first entry the current game.
const std::vector<PackageText> kMainChain = {{"main_game_1", R"(next="main_game_2" unlocked="1")"},
                                             {"main_game_2", ""},
                                             {"quest_1", R"(unlocked="1")", "quest"}};

TEST_F(PlanetTest, LayersNamedAfterMainGameElementsBecomePlanetElements)
{
    loadPlanetWorld(kMainChain, {"steam", "Mud", "lava", "lava", "unicorn", ""});
    const PlanetLogic& planet = PlanetLogic::instance();
    std::vector<std::string> ids;
    for (const auto& entry : planet.getElements())
        ids.push_back(entry.first);
    // Capitals in the file still make the element; a second layer of a name and names no
    // game knows are decorations.
    EXPECT_EQ(ids, (std::vector<std::string>{"lava", "mud", "steam"}));
    // Ids are kept in lower case and find does not convert its argument.
    EXPECT_EQ(planet.find("Mud"), nullptr);
    EXPECT_NE(planet.find("mud"), nullptr);
}

TEST_F(PlanetTest, MissingOrBrokenPlanetFileLeavesThePlanetWithoutElements)
{
    for (const char* text : {"", "<Layer name=\"steam\"", "\xff\xfe<\x00L"}) {
        // This writes a planet file of its own, so the damaged text or the removal has to follow
        // it, and both have to precede instance().
        loadPlanetWorld(kMainChain, {});
        if (*text != '\0')
            device->setFile(planetFilePath(), text);
        else
            device->removeAllFiles();
        PlanetLogic& planet = PlanetLogic::instance();
        EXPECT_TRUE(planet.getElements().empty()) << text;
        EXPECT_EQ(planet.nextElementToShow(), nullptr);
        // With no elements the update must simply find nothing to do.
        planet.updateOpenedElements(true);
        // Without this the next round would get the same object back and never read its own file.
        PlanetLogic::destroyInstance();
    }
}

TEST_F(PlanetTest, StartElementsAreOpenedAndShownFromTheBeginningAndSurviveResets)
{
    GameFlow& gameFlow = loadPlanetWorld(kMainChain, {"air", "earth", "steam"});
    PlanetLogic& planet = PlanetLogic::instance();
    const PlanetElement* air = planet.find("air");
    ASSERT_NE(air, nullptr);
    EXPECT_TRUE(air->isInitial());
    EXPECT_TRUE(air->isOpened());
    EXPECT_TRUE(air->isShown());
    EXPECT_FALSE(planet.find("steam")->isOpened());
    // Start elements count as shown already, so they are never waiting for their turn.
    EXPECT_EQ(planet.nextElementToShow(), nullptr);

    game("main_game_1").openElement("Steam", 0, false);
    // Opening an element in the game alone does not reach the planet; this call fetches it. Steam
    // is then the one element waiting, since air and earth are already shown.
    planet.updateOpenedElements(true);
    EXPECT_EQ(planet.nextElementToShow(), planet.find("steam"));
    EXPECT_EQ(planet.countWaitingElements(), 1);
    EXPECT_EQ(planet.countOpenedNonInitial(), 1);

    // The test does not reset the game itself, so it is this notice that makes the planet forget
    // steam. Start elements keep both their states.
    planet.onGameReset(gameFlow.getGame("main_game_1"));
    EXPECT_TRUE(planet.find("air")->isOpened());
    EXPECT_TRUE(planet.find("air")->isShown());
    EXPECT_FALSE(planet.find("steam")->isOpened());
}

// The save is written when the opened planet elements change, not after every combination.
TEST_F(PlanetTest, TheSaveIsWrittenOnlyWhenThePlanetsOpenedElementsChange)
{
    GameFlow& gameFlow = loadPlanetWorld(kMainChain, {"steam", "mud"});
    PlanetLogic& planet = PlanetLogic::instance();
    planet.updateOpenedElements(true);
    EXPECT_FALSE(hasSaved(PlanetLogic::kSaveFile)) << "no planet element opened";
    game("main_game_1").openElement("Mud", 0, false);
    planet.updateOpenedElements(true);
    EXPECT_TRUE(hasSaved(PlanetLogic::kSaveFile)) << "Mud opened";

    // With the old save deleted, a file found later can only come from a new write.
    device->removeFile(application->documentsPath(PlanetLogic::kSaveFile));
    planet.updateOpenedElements(true);
    EXPECT_FALSE(hasSaved(PlanetLogic::kSaveFile)) << "nothing new";
    game("main_game_1").openElement("Steam", 0, false);
    planet.updateOpenedElements(true);
    EXPECT_TRUE(hasSaved(PlanetLogic::kSaveFile)) << "Steam opened";

    device->removeFile(application->documentsPath(PlanetLogic::kSaveFile));
    // Closing counts as a change just like opening, otherwise a restart would bring back the old
    // state.
    gameFlow.getGame("main_game_1")->reset(Game::kResetFull);
    planet.updateOpenedElements(true);
    EXPECT_TRUE(hasSaved(PlanetLogic::kSaveFile)) << "the reset closed Mud and Steam";
}

TEST_F(PlanetTest, OnlyUnlockedGamesOfTheMainChainUpToTheCurrentOneOpenElements)
{
    GameFlow& gameFlow = loadPlanetWorld(kMainChain, {"steam", "mud", "lava"});
    gameFlow.switchToGame("quest_1");
    // The quest is unlocked, so a lock cannot be the reason why Lava stays closed on the planet.
    game("quest_1").openElement("Lava", 0, false);
    gameFlow.switchToGame("main_game_2");
    game("main_game_2").openElement("Mud", 0, false);
    PlanetLogic& planet = PlanetLogic::instance();
    planet.updateOpenedElements(false);
    EXPECT_FALSE(planet.find("lava")->isOpened()); // a quest is no main game
    // main_game_2 is locked: its elements do not count.
    EXPECT_EQ(planet.find("mud")->isOpened(), game("main_game_2").isUnlocked());
    // Only the lock changes between the two updates; the current game and its opened Mud stay the
    // same.
    game("main_game_2").setUnlocked(true);
    planet.updateOpenedElements(false);
    EXPECT_TRUE(planet.find("mud")->isOpened());
}

// One reset and what it should wipe. The screen decides about the planet and the game decides
// about the intro, so the two flags vary independently.
struct ResetCase {
    const char* layout;
    const char* game;
    // Whether elements other than the start ones lose both their opened and their shown state.
    bool planetCleared;
    // Whether the showed_intro setting returns to zero and the tutorials save is deleted.
    bool introCleared;
};

TEST_F(PlanetTest, GameResetsClearThePlanetExceptFromTheQuestScreens)
{
    // Both quest screens keep the planet whichever game is reset, while resetting main_game_1
    // clears the intro from any of the listed screens.
    const std::vector<ResetCase> cases = {
        {"Groups", "main_game_1", true, true},       {"TreeQuests", "main_game_1", false, true},
        {"QuestsMenu", "main_game_1", false, true},  {"Groups", "main_game_2", true, false},
        {"QuestsMenu", "main_game_2", false, false},
    };
    for (const ResetCase& c : cases) {
        GameFlow& gameFlow = loadPlanetWorld(kMainChain, {"air", "steam"});
        game(c.game).openElement("Steam", 0, false);
        // main_game_2 starts locked, and the planet would ignore its Steam; the unlock must come
        // before the update for the case to have something to clear.
        game(c.game).setUnlocked(true);
        gameFlow.switchToGame(c.game);
        PlanetLogic& planet = PlanetLogic::instance();
        planet.updateOpenedElements(true);
        planet.find("steam")->markShown();
        config().setUInt("showed_intro", 1);
        // The content does not matter here, only whether the file is still there after the reset.
        device->setFile(tutorialsSavePath(), "<Tutoruals/>");
        planetServices.layout = c.layout;

        planet.onGameReset(gameFlow.getGame(c.game));
        EXPECT_EQ(!planet.find("steam")->isOpened(), c.planetCleared) << c.layout << " " << c.game;
        EXPECT_EQ(!planet.find("steam")->isShown(), c.planetCleared) << c.layout << " " << c.game;
        EXPECT_TRUE(planet.find("air")->isShown());
        EXPECT_EQ(config().getLong("showed_intro") == 0, c.introCleared) << c.layout << " " << c.game;
        EXPECT_EQ(device->files().count(tutorialsSavePath()) == 0, c.introCleared) << c.layout << " " << c.game;
        // A reset without a game must be tolerated.
        planet.onGameReset(nullptr);
        // The singleton and the files both go, so that no stamp or save from this case reaches the
        // next one.
        PlanetLogic::destroyInstance();
        device->removeAllFiles();
    }
}

TEST_F(PlanetTest, ShownStampsAreSixtyFourBitAndSurviveARestart)
{
    loadPlanetWorld(kMainChain, {"steam", "mud", "lava"});
    PlanetLogic& planet = PlanetLogic::instance();
    // Five billion does not fit in 32 bits: cut down to them it would come back as 705032704. The
    // second stamp does fit, which covers the ordinary range.
    planet.find("steam")->setShowed(5'000'000'000LL);
    planet.find("mud")->setShowed(1'700'000'123LL);
    planet.save();
    EXPECT_NE(savedText(PlanetLogic::kSaveFile).find("<showed>5000000000</showed>"), std::string::npos);
    PlanetLogic::destroyInstance();
    PlanetLogic& again = PlanetLogic::instance();
    EXPECT_EQ(again.find("steam")->getShowed(), 5'000'000'000LL);
    EXPECT_EQ(again.find("mud")->getShowed(), 1'700'000'123LL);
    // Zero is the stamp of an element that has never been shown.
    EXPECT_EQ(again.find("lava")->getShowed(), 0);
}

TEST_F(PlanetTest, SaveEntriesThatAreNotStampsOrElementsAreIgnored)
{
    loadPlanetWorld(kMainChain, {"steam", "mud", "lava"});
    // A stamp must be a whole positive number: 12abc is refused entirely, not read as 12, and -4
    // is refused too. Unknown or missing ids create no element. The good lava entry stands between
    // bad ones, so a bad entry must not end the reading.
    device->setFile(planetSavePath(), "<Planet><Elements>"
                                      "<Element id=\"steam\"><showed>12abc</showed></Element>"
                                      "<Element id=\"mud\"><showed>-4</showed></Element>"
                                      "<Element id=\"lava\"><showed>77</showed></Element>"
                                      "<Element id=\"unicorn\"><showed>9</showed></Element>"
                                      "<Element><showed>9</showed></Element>"
                                      "</Elements></Planet>");
    PlanetLogic& planet = PlanetLogic::instance();
    EXPECT_EQ(planet.find("steam")->getShowed(), 0);
    EXPECT_EQ(planet.find("mud")->getShowed(), 0);
    EXPECT_EQ(planet.find("lava")->getShowed(), 77);
    EXPECT_EQ(planet.find("unicorn"), nullptr);
}

TEST_F(PlanetTest, BrokenSaveIsKeptAsideBeforeItIsWrittenOver)
{
    loadPlanetWorld(kMainChain, {"steam"});
    // The text breaks off inside the stamp. The 3 must not be taken as a value, because it may be
    // only the first digit of a longer number.
    const std::string broken = "<Planet><Elements><Element id=\"steam\"><showed>3";
    device->setFile(planetSavePath(), broken);
    PlanetLogic& planet = PlanetLogic::instance();
    EXPECT_EQ(planet.find("steam")->getShowed(), 0);
    planet.find("steam")->setShowed(42);
    planet.save();
    // The copy must match the damaged text exactly, while the regular save now holds the new
    // stamp.
    EXPECT_EQ(device->files().at(planetSavePath() + ".broken"), broken);
    EXPECT_NE(savedText(PlanetLogic::kSaveFile).find("<showed>42</showed>"), std::string::npos);
}

TEST_F(PlanetTest, IntroModeShowsOnlyPicksAndSwitchingItOffForgetsThem)
{
    loadPlanetWorld(kMainChain, {"steam", "mud"});
    game("main_game_1").openElement("Steam", 0, false);
    PlanetLogic& planet = PlanetLogic::instance();
    planet.updateOpenedElements(false);
    planet.setIntroMode(true);
    EXPECT_EQ(planet.nextElementToShow(), nullptr); // opened but never picked
    // Mud is not opened in any game; in intro mode the pick alone makes it eligible, just as being
    // opened is not enough for steam.
    planet.find("mud")->setIntroPick(true);
    EXPECT_EQ(planet.nextElementToShow(), planet.find("mud"));
    planet.find("mud")->markShown();
    EXPECT_EQ(planet.nextElementToShow(), nullptr);
    // Leaving intro mode undoes what it did: mud loses both its pick and its shown state, and
    // steam, opened all along, is next again.
    planet.setIntroMode(false);
    EXPECT_FALSE(planet.find("mud")->isIntroPick());
    EXPECT_FALSE(planet.find("mud")->isShown());
    EXPECT_EQ(planet.nextElementToShow(), planet.find("steam"));
}

TEST_F(PlanetTest, ReplayHidesTheLayersAndMarkAllShownStampsThePending)
{
    loadPlanetWorld(kMainChain, {"air", "steam", "mud"});
    game("main_game_1").openElement("Steam", 0, false);
    PlanetLogic& planet = PlanetLogic::instance();
    planet.updateOpenedElements(false);
    // Only opened elements are stamped. Mud is closed and stays unshown, so it can still be
    // revealed after it is opened.
    planet.markAllShown();
    EXPECT_TRUE(planet.find("steam")->isShown());
    EXPECT_FALSE(planet.find("mud")->isShown());

    Widget steamLayer("steam");
    Widget airLayer("air");
    // Attaching sets the layer's visibility from the element's state, so the shown steam stays
    // visible.
    planet.attachWidget("steam", &steamLayer);
    planet.attachWidget("air", &airLayer);
    planet.attachWidget("", &airLayer);
    EXPECT_TRUE(steamLayer.isVisible());
    // Steam is hidden and waits to be shown once more, although its game never closed it.
    planet.replayAll();
    EXPECT_FALSE(steamLayer.isVisible());
    EXPECT_TRUE(airLayer.isVisible()); // Start elements are never replayed
    EXPECT_EQ(planet.nextElementToShow(), planet.find("steam"));
}

TEST_F(PlanetTest, AttachedLayerIsForgottenWhenItGoes)
{
    loadPlanetWorld(kMainChain, {"mud"});
    PlanetLogic& planet = PlanetLogic::instance();
    {
        // The inner scope destroys the layer while the planet still refers to it.
        Widget layer("mud");
        planet.attachWidget("mud", &layer);
        EXPECT_FALSE(layer.isVisible()); // not opened
        EXPECT_EQ(planet.find("mud")->getWidget(), &layer);
    }
    EXPECT_EQ(planet.find("mud")->getWidget(), nullptr);
    // This goes through the elements again and must cope with mud having no layer.
    planet.replayAll();
}

TEST_F(PlanetTest, AnglesAreMeasuredFromStraightUpClockwise)
{
    loadPlanetWorld(kMainChain, {"steam", "mud", "lava", "stone"});
    PlanetLogic& planet = PlanetLogic::instance();
    Widget root;
    root.setRect(ofRectangle(0, 0, 1024, 768));
    auto* disc = root.addOwnedChild(std::make_unique<Widget>("planet"));
    // The disc's centre is 512, 384 on the screen and 200, 200 in its own coordinates. Each layer
    // lies 180 away from it in one direction: steam above, mud right, lava below, stone left.
    disc->setRect(ofRectangle(312, 184, 400, 400));
    const std::map<std::string, ofPoint> centres = {{"steam", {200, 20}},
                                                    {"mud", {380, 200}},
                                                    {"lava", {200, 380}},
                                                    {"stone", {20, 200}}};
    for (const auto& [name, centre] : centres) {
        Widget* layer = disc->addOwnedChild(std::make_unique<Widget>(name));
        // Subtracting half of the 20 x 20 size puts the layer's centre, not its corner, on the
        // listed point.
        layer->setRect(ofRectangle(centre.x - 10, centre.y - 10, 20, 20));
        planet.attachWidget(name, layer);
    }
    PlanetControl control;
    control.setWidget(disc);
    // Must follow setWidget, which turns the planet back to zero. With this quarter turn steam
    // appears on the right of the screen, yet its angle has to stay 0 and not become 90.
    disc->setRotation(Angle::fromDegrees(90.0f));
    planet.computeAngles(control);
    // The planet's own turn is carried out of the picture: angles are on the planet.
    EXPECT_NEAR(planet.find("steam")->getAngle(), 0.0f, 0.01f);
    EXPECT_NEAR(planet.find("mud")->getAngle(), 90.0f, 0.01f);
    EXPECT_NEAR(planet.find("lava")->getAngle(), 180.0f, 0.01f);
    EXPECT_NEAR(planet.find("stone")->getAngle(), 270.0f, 0.01f);
}

TEST_F(PlanetTest, IntroNearAnAngleDoesNotWrapAroundZero)
{
    loadPlanetWorld(kMainChain, {"steam", "mud", "earth"});
    PlanetLogic& planet = PlanetLogic::instance();
    // Steam is only 10 degrees from the asked angle when counted through zero, but 350 when
    // counted without wrapping, and the latter is what applies here.
    planet.find("steam")->setAngle(355.0f);
    planet.find("mud")->setAngle(5.0f);
    planet.find("earth")->setAngle(5.0f);
    // Repeated calls make the exclusions hold for a series of picks, not just for one.
    for (int call = 0; call < 50; ++call)
        planet.pickIntroElementsNearAngle(5.0f);
    EXPECT_FALSE(planet.find("steam")->isIntroPick());
    EXPECT_TRUE(planet.find("mud")->isIntroPick());
    EXPECT_FALSE(planet.find("earth")->isIntroPick()); // the start trio is never picked
    // Switching intro mode on keeps the picks made before it; only switching it off clears them.
    planet.setIntroMode(true);
    EXPECT_EQ(planet.nextElementToShow(), planet.find("mud"));
}

TEST_F(PlanetTest, IntroAcrossPicksAtMostElevenSpreadOverTheWidth)
{
    std::vector<std::string> names;
    for (const char* name : {"air", "steam", "mud", "lava", "stone", "wine", "fire", "water"})
        names.push_back(name);
    loadPlanetWorld(kMainChain, names);
    PlanetLogic& planet = PlanetLogic::instance();
    // The planet keeps pointers to the layers, so each is allocated separately and stays put while
    // the vector grows.
    std::vector<std::unique_ptr<Widget>> layers;
    float x = 0.0f;
    for (const std::string& name : names) {
        layers.push_back(std::make_unique<Widget>(name));
        layers.back()->setRect(ofRectangle(x, 0, 10, 10));
        planet.attachWidget(name, layers.back().get());
        // The layers stand at 0, 40, 80 and so on up to 280, all inside the width of 1000 asked
        // for below. Fire at 240 and water at 280 are thus left out for being start elements, not
        // for their position.
        x += 40.0f;
    }
    for (int call = 0; call < 40; ++call)
        planet.pickIntroElementsAcross(1000);
    int picked = 0;
    for (const auto& entry : planet.getElements())
        picked += entry.second->isIntroPick() ? 1 : 0;
    // The number of picks may vary, so the test checks bounds: at least one element, and no more
    // than eleven even after forty calls.
    EXPECT_GE(picked, 1);
    EXPECT_LE(picked, 11);
    EXPECT_FALSE(planet.find("fire")->isIntroPick());
    EXPECT_FALSE(planet.find("water")->isIntroPick());
}

} // namespace
