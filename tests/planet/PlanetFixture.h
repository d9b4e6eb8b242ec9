#pragma once

#include "../game/GameFlowFixture.h"

#include "core/time/Random.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "planet/PlanetLogic.h"
#include "planet/PlanetMissionMng.h"
#include "planet/PlanetServices.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "support/FakeApplicationServices.h"

#include <optional>
#include <string>
#include <vector>

namespace planettest {

// The game flow and screen name of a test.
class TestPlanetServices : public PlanetServices {
public:
    GameFlow* flow = nullptr;
    std::string layout;

    // The screen's geometry when set; the default services' answer otherwise.
    std::optional<PlanetScreenGeometry> geometry;

    GameFlow* getGameFlow() override { return flow; }
    std::string getCurrentLayoutName() override { return layout; }
    PlanetScreenGeometry getScreenGeometry() override
    {
        return geometry ? *geometry : PlanetServices::getScreenGeometry();
    }
};

// The game flow fixture's world with a planet file of the image set "set", the goods
// "mana" and "hint1", a seeded random source, and fresh planet and mission singletons.
class PlanetTest : public gameflow::GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        appServices.imageDirectories[0] = "set";
        application->setServices(&appServices);
        PlanetServices::setInstance(&planetServices);
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerGoodsTypes();
        device->setFile("shop/commodities.xml",
                        "<Commodities><Commodity name=\"mana\"/><Commodity name=\"hint1\"/></Commodities>");
        goods.readCommodities("shop/commodities.xml");
        CommodityManager::setInstance(&goods);
        Random::seed(11);
    }

    void TearDown() override
    {
        PlanetMissionMng::destroyInstance();
        PlanetLogic::destroyInstance();
        PlanetServices::setInstance(nullptr);
        goods.clear();
        CommodityManager::setInstance(nullptr);
        application->setServices(nullptr);
        GameFlowTest::TearDown();
    }

    std::string planetFilePath() const { return application->imageSetPath(PlanetLogic::kPlanetFile, 0); }

    // Layers named after the given names (as written), plus one decoration.
    void writePlanet(const std::vector<std::string>& names)
    {
        std::string text = "<Layer path=\"/x/sky\" x=\"0\" y=\"0\"/>\n";
        for (const std::string& name : names)
            text += "<Layer path=\"/x/" + name + "\" name=\"" + name + "\"/>\n";
        device->setFile(planetFilePath(), text);
    }

    // Loads the world with the planet layers; the first package is made current.
    GameFlow& loadPlanetWorld(const std::vector<gameflow::PackageText>& packages,
                              const std::vector<std::string>& layers)
    {
        writePlanet(layers);
        GameFlow& gameFlow = loadWorld(packages);
        planetServices.flow = &gameFlow;
        gameFlow.switchToGame(packages.front().name);
        return gameFlow;
    }

    // One unlocked main game "main_game_1" of the fixture's elements, made current.
    GameFlow& loadMainGame()
    {
        writeWorld({{"main_game_1", R"(unlocked="1")"}});
        flow = std::make_unique<GameFlow>();
        flow->load();
        planetServices.flow = flow.get();
        flow->switchToGame("main_game_1");
        return *flow;
    }

    // One unlocked main game "main_game_1" whose reactions reach A at level 1, B and G at 2,
    // C and E at 3 (E through A and B), D at 4; every letter but G has a planet layer.
    GameFlow& loadTargetWorld()
    {
        writePlanet({"a", "b", "c", "d", "e"});
        writeWorld({{"main_game_1", R"(unlocked="1")"}});
        device->setFile("data/flow/elements.xml", R"(<Elements>
  <Element group="Basics">Air</Element><Element group="Basics">Earth</Element>
  <Element group="Basics">Fire</Element><Element group="Basics">Water</Element>
  <Element group="Mix">A</Element><Element group="Mix">B</Element><Element group="Mix">C</Element>
  <Element group="Mix">D</Element><Element group="Mix">E</Element><Element group="Mix">G</Element>
</Elements>)");
        device->setFile("data/flow/reactions.csv", "Fire,Water,A\n"
                                                   "A,Air,B\n"
                                                   "B,Earth,C\n"
                                                   "C,Air,D\n"
                                                   "A,B,E\n"
                                                   "A,Earth,G\n");
        flow = std::make_unique<GameFlow>();
        flow->load();
        planetServices.flow = flow.get();
        flow->switchToGame("main_game_1");
        return *flow;
    }

    std::string savedText(const std::string& name) const
    {
        const auto found = device->files().find(application->documentsPath(name));
        return found != device->files().end() ? found->second : std::string();
    }
    bool hasSaved(const std::string& name) const
    {
        return device->files().count(application->documentsPath(name)) != 0;
    }

    testsupport::FakeApplicationServices appServices;
    TestPlanetServices planetServices;
    CommodityManager goods;
};

} // namespace planettest
