// The target search of a new planet mission over a generated main game of 5,000 elements and
// 20,000 reactions, every element with a planet layer and the first 40 opened: the level
// walk over every reaction definition, the window and the draw. Files are served from memory.
// A frame of the planet screen's picture (update and draw calls, headless GL): ours with every
// element shown, and 300 layers of the generated game revealed by the cinema's shower.

#include "BenchServices.h"
#include "BenchWindow.h"
#include "FrameShare.h"

#include "core/text/XmlParse.h"
#include "planet/PlanetCinema.h"
#include "planet/PlanetControl.h"
#include "planet/PlanetLogic.h"
#include "planet/PlanetServices.h"
#include "planet/PlanetTargetSearchEngine.h"
#include "planet/PlanetWidget.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/ZImage.h"
#include "support/PixelFrame.h"
#include "support/ScopedPictureImages.h"

#include <tinyxml.h>

#include "core/app/Application.h"
#include "core/time/Random.h"
#include "game/ConditionTypes.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The first 40 of the 5,000 elements are opened, which leaves 4,960 that a reaction can make.
// 20,000 reactions spread over them in turn give four each, and a fifth to the first 160 (20,000 -
// 4 x 4,960).
constexpr int kElements = 5000;
constexpr int kReactions = 20000;
constexpr int kOpened = 40;

// The element list, the layers, the reactions and the start list all get their names from here,
// because they refer to each other by this text alone. The padding gives names of equal length
// below 10,000, such as "Substance 0007".
std::string substance(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "Substance %04d", index);
    return name;
}

// Holds a borrowed flow that is null until World sets it. usePlanet swaps it later, so the same
// object can answer with the generated game or with ours.
class BenchPlanetServices : public PlanetServices {
public:
    GameFlow* flow = nullptr;
    GameFlow* getGameFlow() override { return flow; }
};

// Reaction r makes an element t past the opened ones from two elements below t, so that the
// elements are reached level by level from the opened ones.
void installWorld(testsupport::FakeDevice& device, const std::string& planetPath)
{
    std::string elements = "<Elements>\n";
    std::string layers;
    // Elements come in groups of 50, so there are 100 groups, and each element gets exactly one
    // layer under the same name. The layers stand side by side without an enclosing element.
    for (int i = 0; i < kElements; ++i) {
        elements += "<Element group=\"Group " + std::to_string(i / 50) + "\">" + substance(i) + "</Element>\n";
        layers += "<Layer path=\"/p/s" + std::to_string(i) + "\" name=\"" + substance(i) + "\"/>\n";
    }
    elements += "</Elements>\n";
    std::string csv;
    for (int r = 0; r < kReactions; ++r) {
        // The remainder walks t through 40 to 4,999 again and again. Reaction 100 makes t = 140
        // from 700 % 140 = 0 and 1301 % 140 = 41; element 41 is itself made by reaction 1 from the
        // opened 7 and 14. As t is at least 40, the remainders below never divide by zero and stay
        // under t.
        const int t = kOpened + r % (kElements - kOpened);
        csv += substance(r * 7 % t) + "," + substance((r * 13 + 1) % t) + "," + substance(t) + "\n";
    }
    std::string start = "<Start>";
    for (int i = 0; i < kOpened; ++i)
        start += "<Element>" + substance(i) + "</Element>";
    start += "</Start>";
    device.setFile("data/large/elements.xml", elements);
    device.setFile("data/large/reactions.csv", csv);
    // The episode names its files without a folder, so they are stored next to it in data/large.
    device.setFile("data/large/main_game_1.xml", "<Episode><Elements>elements.xml</Elements>"
                                                 "<Reactions type=\"csv\">reactions.csv</Reactions>"
                                                 "<GameType>main</GameType><Save>main_game_1_save.xml</Save>" +
                                                     start + "</Episode>");
    device.setFile(kGameFilePath,
                   "<Game><Package name=\"main_game_1\" file=\"large/main_game_1.xml\" unlocked=\"1\"/></Game>");
    device.setFile(planetPath, layers);
}

// One generated game shared by the benchmarks here. The constructor's order matters: the fake
// device comes before the application, the files before the flow that loads them, and the planet
// services before the first call of PlanetLogic::instance().
struct World {
    World()
    {
        registerConditionTypes();
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        // The directory is named and the services are handed over before imageSetPath is asked
        // where the planet file belongs.
        appServices.imageDirectories[0] = "set";
        application->setServices(&appServices);
        installWorld(*device, application->imageSetPath(PlanetLogic::kPlanetFile, 0));
        flow = std::make_unique<GameFlow>();
        flow->load();
        flow->switchToGame("main_game_1");
        services.flow = flow.get();
        PlanetServices::setInstance(&services);
        (void)PlanetLogic::instance();
    }

    // The planet of the image set and the game flow the planet logic is read with.
    void usePlanet(const std::string& imageSet, GameFlow* gameFlow)
    {
        // Both inputs change before the old logic is destroyed, so that the instance made next is
        // built from the new pair. A reference to the logic taken before this call must not be
        // used after it.
        appServices.imageDirectories[0] = imageSet;
        services.flow = gameFlow;
        PlanetLogic::destroyInstance();
        (void)PlanetLogic::instance();
    }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    testsupport::FakeApplicationServices appServices;
    std::unique_ptr<GameFlow> flow;
    BenchPlanetServices services;
};

World& world()
{
    // Created on the first call and never deleted, so at exit nothing is torn down while the
    // singletons still point at its members.
    static World* s_world = new World();
    return *s_world;
}

void BM_TargetSearch(benchmark::State& state)
{
    World& w = world();
    // The frame benchmarks leave another image set and perhaps another flow behind, so the
    // generated planet is selected again, whatever ran before.
    w.usePlanet("set", w.flow.get());
    // A fixed seed gives each run the same sequence of draws.
    Random::seed(5);
    PlanetTargetSearchEngine engine;
    std::string target;
    for (auto _ : state) {
        target = engine.findTarget({});
        benchmark::DoNotOptimize(target);
    }
    // Outside the timed loop the records are built once more and their depths computed, in that
    // order, only to count them for the report.
    engine.rebuild(w.flow->getCurrentGame());
    engine.computeDepths();
    int window = 0;
    // Counts the records that were reached at depth 2 or 3; one at depth 1 or 4, or never reached,
    // adds nothing.
    for (const auto& entry : engine.getRecords())
        window += entry.second->reached && entry.second->depth >= 2 && entry.second->depth <= 3 ? 1 : 0;
    state.counters["elements"] = static_cast<double>(engine.getRecords().size());
    state.counters["planet elements"] = static_cast<double>(PlanetLogic::instance().getElements().size());
    state.counters["candidates"] = window;
    // Shows the result of the last search, so that a run that found nothing is not mistaken for a
    // fast one.
    state.SetLabel(target.empty() ? "no target" : "a target");
}
BENCHMARK(BM_TargetSearch)->Unit(benchmark::kMillisecond);

// ---- the planet frame

constexpr int kGeneratedLayers = 300;
// About 16.67 ms. Animations move on by this fixed step however long a frame really takes.
constexpr ZTime kFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

// The planet picture on a 1024 x 768 screen with its view control and cinema, drawing our
// pictures (the image set "1024x768" of the resources).
struct PlanetScene {
    PlanetScene()
    {
        // The world comes first because the files below are added to its fake device, and because
        // its flow must have read the generated game before our game file takes that place.
        World& w = world();
        bench::headlessWindow();
        ofDisableDataPath();
        registerWidgetTypes();
        registerImageWidgetTypes();
        const std::string resources = VY_RESOURCES_DIR;
        images.setResourceFolder(resources + "/");
        images.setDirectory({bench::kImageSet, 1.0f}, 0);
        w.device->addFilesFrom(resources + "/resolution", "resolution");
        // Our main games beside the generated one: read, then the generated game file back.
        std::string generated;
        (void)w.device->readFile(kGameFilePath, generated);
        w.device->addFilesFrom(resources + "/data", "data");
        // Both flows switch to a game called "main_game_1", but this one loads while our files are
        // in place. It therefore has to stay between the two writes of the game file.
        ours = std::make_unique<GameFlow>();
        ours->load();
        ours->switchToGame("main_game_1");
        w.device->setFile(kGameFilePath, generated);
        // The generated planet: 300 of the generated game's elements, each drawing one of our
        // layer pictures, around a globe.
        std::string layers = "<Layer path=\"/planet/globe\" x=\"160\" y=\"160\" width=\"400\" height=\"400\"/>\n";
        const char* const pictures[] = {"tree", "volcano", "lava", "stone", "fish", "cloud", "boat", "snowman"};
        for (int i = 0; i < kGeneratedLayers; ++i) {
            // Each layer is turned 2.399963 radians, about 137.5 degrees, from the one before,
            // which scatters neighbours around the globe.
            const double a = i * 2.399963;
            // The distance from the middle runs from 78 (i % 10 = 0) to 241.8 (i % 10 = 9). Layer
            // 0 lands at 408, 330; layer 1, at distance 96.2, lands at 260, 394 after the
            // fractions are cut off.
            const int x = 330 + static_cast<int>(260.0 * (0.3 + 0.7 * (i % 10) / 10.0) * std::cos(a));
            const int y = 330 + static_cast<int>(260.0 * (0.3 + 0.7 * (i % 10) / 10.0) * std::sin(a));
            layers += "<Layer path=\"/planet/" + std::string(pictures[i % 8]) + "\" name=\"" + substance(i) +
                      "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                      "\" width=\"60\" height=\"50\"/>\n";
        }
        // Both planets are kept as text because the two frame benchmarks write them to the same
        // path, each putting its own there before the logic is read.
        generatedLayers = layers;
        (void)w.device->readFile("resolution/" + bench::kImageSet + PlanetLogic::kPlanetFile, oursLayers);
    }

    // Builds the screen anew from the planet file of the image set.
    void build()
    {
        // The control holds a plain pointer to the planet widget that the old screen owns, so it
        // lets go, and the cinema stops, before that screen is replaced.
        control.setWidget(nullptr);
        cinema.stop(false);
        screen = std::make_unique<Widget>("screen");
        screen->setRect(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        auto made = std::make_unique<PlanetWidget>();
        // The pointer is taken before ownership moves to the screen; it stays valid until the next
        // build.
        planet = made.get();
        screen->addOwnedChild(std::move(made));
        TiXmlDocument document;
        (void)parseXml(document, "<PlanetWidget name=\"Planet\"/>");
        // The root element belongs to the document, so loading happens while the document is in
        // scope.
        planet->loadFromXml("planet_bench.xml", document.RootElement());
        screen->onShow();
        screen->onActivate();
        control.setWidget(planet);
        cinema.setControl(&control);
    }

    void frame()
    {
        // Everything advances by the same step before anything is drawn, so the picture shows one
        // moment.
        control.update(kFrame);
        cinema.update(kFrame);
        screen->update(kFrame);
        testsupport::beginPixelFrame(1024, 768);
        ofEnableAlphaBlending();
        screen->draw();
    }

    // Layer pictures that are not loaded, or also loaded a second time under their name.
    int doubleLoads()
    {
        // Needs a built scene whose root holds only ZImage children. A picture adds 0 only when
        // its path is loaded and its name is not; an unnamed picture cannot count as loaded by
        // name.
        int count = 0;
        for (const Widget* picture : planet->findChild("root")->getChildren()) {
            const auto* image = dynamic_cast<const ZImage*>(picture);
            const bool byPath =
                images.findEntry(ImageManager::keyOf(images.imageSetPath(image->getImagePath(), 0))).has_value();
            const bool byName =
                !picture->getName().empty() &&
                images.findEntry(ImageManager::keyOf(images.imageSetPath(picture->getName(), 0))).has_value();
            count += byPath && !byName ? 0 : 1;
        }
        return count;
    }

    // Declared before the picture services that keep its address, so it is constructed first and
    // destroyed last.
    ImageManager images{nullptr, false};
    testsupport::ScopedPictureImages pictureServices{&images};
    std::unique_ptr<GameFlow> ours;
    std::string generatedLayers;
    std::string oursLayers;
    std::unique_ptr<Widget> screen;
    // Owned by screen, and null until build() has run.
    PlanetWidget* planet = nullptr;
    PlanetControl control;
    PlanetCinema cinema;
};

PlanetScene& planetScene()
{
    // Kept for the life of the program, like the world it draws on.
    static PlanetScene* s_scene = new PlanetScene();
    return *s_scene;
}

void BM_PlanetFrameOurs(benchmark::State& state)
{
    World& w = world();
    PlanetScene& scene = planetScene();
    w.appServices.imageDirectories[0] = bench::kImageSet;
    // The path depends on the image directory set just before, and usePlanet must find our layers
    // already written there.
    w.device->setFile(w.application->imageSetPath(PlanetLogic::kPlanetFile, 0), scene.oursLayers);
    w.usePlanet(bench::kImageSet, scene.ours.get());
    PlanetLogic& logic = PlanetLogic::instance();
    // Opened and marked as shown, no element is left waiting for a reveal, so the frame is the
    // finished planet at rest.
    for (const auto& [name, element] : logic.getElements()) {
        element->setOpened(true);
        element->markShown();
    }
    // Built last, because the widget has to meet the logic that usePlanet has just made.
    scene.build();
    bench::timeFrameShare(state, bench::FrameShare::Ours, [&scene] { scene.frame(); });
    state.counters["layers"] = static_cast<double>(scene.planet->findChild("root")->getChildren().size());
    state.counters["double loads"] = scene.doubleLoads();
}
BENCHMARK(BM_PlanetFrameOurs)->Unit(benchmark::kMillisecond)->Iterations(bench::kShareIterations);

void BM_PlanetFrameShower300(benchmark::State& state)
{
    World& w = world();
    PlanetScene& scene = planetScene();
    w.appServices.imageDirectories[0] = bench::kImageSet;
    w.device->setFile(w.application->imageSetPath(PlanetLogic::kPlanetFile, 0), scene.generatedLayers);
    w.usePlanet(bench::kImageSet, w.flow.get());
    PlanetLogic& logic = PlanetLogic::instance();
    // The elements are opened but not marked as shown, which leaves them waiting and gives the
    // shower something to reveal.
    for (const auto& [name, element] : logic.getElements())
        element->setOpened(true);
    scene.build();
    // Must follow build(), which stops the cinema and gives it its control.
    scene.cinema.start(PlanetCinema::kModeShower);
    std::size_t running = 0;
    bench::timeFrameShare(state, bench::FrameShare::Ours, [&scene, &logic, &running] {
        // A shower that has shown everything starts again: the frame stays a shower's.
        if (!scene.cinema.isRunning() && logic.countWaitingElements() == 0) {
            // The replay comes before the start, since with no element waiting a new shower would
            // have nothing to reveal.
            logic.replayAll();
            scene.cinema.start(PlanetCinema::kModeShower);
        }
        scene.frame();
        // Keeps the highest number of groups seen after any frame, as the number rises and falls
        // during a shower.
        running = std::max(running, scene.cinema.groupCount());
    });
    state.counters["layers"] = static_cast<double>(scene.planet->findChild("root")->getChildren().size());
    state.counters["reveals running"] = static_cast<double>(running);
    state.counters["double loads"] = scene.doubleLoads();
}
BENCHMARK(BM_PlanetFrameShower300)->Unit(benchmark::kMillisecond)->Iterations(bench::kShareIterations);

} // namespace

BENCHMARK_MAIN();
