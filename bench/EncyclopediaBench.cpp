// Opening the encyclopedia (our layout) with 5,000 opened elements: the list of every
// unlocked game's opened elements, its letter headers and tabs, and the right side of a
// random element. Goal: under 50 ms.
#include "BenchWindow.h"
#include "core/app/Application.h"
#include "core/app/ApplicationFrame.h"
#include "core/app/FactoryRegistry.h"
#include "core/time/SchedulerTime.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "play/PlayRegistration.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/encyclopedia/LayoutEncyclopedia.h"
#include "play/pictures/ElementImagesManager2.h"
#include "render/font/FontManager.h"
#include "render/font/uniMapper.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/WidgetTypes.h"
#include "screens/ScreenTypes.h"
#include "support/FakeDevice.h"
#include "support/FakeGameFlowServices.h"
#include "support/FakeWidgetServices.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Builds one world in memory on first use and times a single call, the page's onShow, on a page
// made and loaded outside the timing. World joins a fake device, the application, the game flow,
// the widget services, the picture atlas and the fonts, and writeWorld supplies the one episode
// the flow switches to. The order inside World's constructor counts: files go into the device
// before the flow and the atlas load, and the page is opened only when all of it stands.
const std::string kResources = VY_RESOURCES_DIR;
constexpr int kElements = 5000;

// Answers null until World has loaded the atlas and set the pointer.
class BenchFrame : public ApplicationFrame {
public:
    ElementImagesManager2* getElementImagesManager() const override { return atlas; }
    ElementImagesManager2* atlas = nullptr;
};

class BenchWidgets : public testsupport::FakeWidgetServices {
public:
    GameFlow* getGameFlow() override { return flow; }
    GameFlow* flow = nullptr;
};

// One unlocked episode whose start opens 5,000 elements in 20 groups, names over every
// letter.
void writeWorld(testsupport::FakeDevice& device)
{
    std::string elements = "<Elements>";
    std::string start;
    for (int i = 0; i < kElements; ++i) {
        // The remainder picks the letter and the number keeps the names distinct: i = 27 gives
        // "Blement 27" in Group7, i = 53 gives "Blement 53" under the same letter.
        const std::string name = std::string(1, static_cast<char>('A' + i % 26)) + "lement " + std::to_string(i);
        elements += "<Element group=\"Group" + std::to_string(i % 20) + "\">" + name + "</Element>";
        start += "<Element>" + name + "</Element>";
    }
    device.setFile("data/big/elements.xml", elements + "</Elements>");
    // The episode names a reactions file, so an empty one is supplied; the elements are opened by
    // the start list, not by reactions.
    device.setFile("data/big/reactions.csv", "");
    device.setFile("data/big/big.xml", "<Episode><Elements>elements.xml</Elements><Reactions type=\"csv\">"
                                       "reactions.csv</Reactions><GameType>main</GameType><Save>big_save.xml</Save>"
                                       "<Start>" +
                                           start + "</Start></Episode>");
    device.setFile(kGameFilePath, "<Game><Package name=\"big\" file=\"big/big.xml\" unlocked=\"1\"/></Game>");
}

// The game writes its opened-element files when it ends, after the application is gone, to
// the working folder: the run works in a folder of its own.
struct WorkingFolder {
    WorkingFolder() { std::filesystem::current_path(dir.path()); }
    ~WorkingFolder() { std::filesystem::current_path(previous); }
    // Set by its initialiser, so it holds the old folder before the constructor body moves away.
    // The destructor body moves back before the members are destroyed, so dir is no longer the
    // current folder when it goes.
    std::filesystem::path previous = std::filesystem::current_path();
    testsupport::TempDir dir;
};

struct World {
    World()
    {
        (void)bench::headlessWindow(320, 240);
        device = &testsupport::FakeDevice::install();
        device->addFilesFrom(kResources + "/aspect", kResources + "/aspect");
        device->addFilesFrom(kResources + "/resolution/1024x768", kResources + "/resolution/1024x768");
        // The resources' data folder is not added above, so the game file and its episode come
        // from here. This has to stay ahead of flow.load().
        writeWorld(*device);
        Application::setInstance(&application);
        application.setDocumentsFolder("docs");
        application.setResourceFolder(kResources);
        application.setAspectFolder("1024x768");
        application.createConfig();
        application.setFrame(&frame);
        services.scheduler = &scheduler;
        flow.load();
        // Must be the package name that writeWorld puts in the game file.
        flow.switchToGame("big");
        widgets.flow = &flow;
        FactoryRegistry& registry = FactoryRegistry::instance();
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerScreenTypes(registry);
        registerPlayTypes();
        atlas.load(application.imageSetPath("elements/elements.xml"));
        frame.atlas = &atlas;
        mapper = new uniMapper(uniMapper::defaultCharset());
        const std::string bold = kResources + "/fonts/DejaVuSans-Bold.ttf";
        const std::string plain = kResources + "/fonts/DejaVuSans.ttf";
        // "small" and "Small" are separate entries that differ in face and size, so the case of
        // these names matters. One mapper serves all the fonts.
        fonts.loadFont("small", bold, 17, 14, mapper);
        fonts.loadFont("verysmall", plain, 14, 12, mapper);
        fonts.loadFont("veryverysmall", plain, 12, 10, mapper);
        fonts.loadFont("Body", plain, 24, 18, mapper);
        fonts.loadFont("Small", plain, 18, 14, mapper);
        fonts.loadFont("Title", bold, 38, 30, mapper);
        FontManager::setInstance(&fonts);
    }

    // Has to stay the first member: members are built in this order and destroyed in reverse, so
    // the working folder changes before the application and the flow exist and is restored only
    // after they are gone.
    WorkingFolder folder;
    testsupport::FakeDevice* device = nullptr;
    Application application;
    BenchFrame frame;
    SchedulerTime scheduler;
    testsupport::FakeGameFlowServices services;
    GameFlow flow;
    BenchWidgets widgets;
    ElementImagesManager2 atlas;
    uniMapper* mapper = nullptr;
    FontManager fonts;
};

World& world()
{
    // Built at the first call and kept until the program ends, so repeated runs of the benchmark
    // function share one world.
    static World made;
    return made;
}

void BM_OpenEncyclopedia5000(benchmark::State& state)
{
    World& w = world();
    std::size_t pictures = 0;
    std::size_t headers = 0;
    // Each opening on a page made afresh: the list is built for its names provider then.
    for (auto _ : state) {
        // Making the page and reading its layout file stay out of the figure; only onShow below
        // runs with the clock on.
        state.PauseTiming();
        auto page = std::make_unique<LayoutEncyclopedia>();
        page->loadXmlFile("layouts/screens/encyclopedia.xml");
        w.widgets.currentLayout = page.get();
        state.ResumeTiming();
        page->onShow();
        state.PauseTiming();
        benchmark::DoNotOptimize(page->getCurrentPicture());
        // A page without a list counts as 0. The counters after the loop show the values of the
        // last iteration.
        pictures = page->getList() != nullptr ? page->getList()->getPictures().size() : 0;
        headers = page->getList() != nullptr ? page->getList()->getHeaders().size() : 0;
        page->onHide();
        // Cleared before the page is destroyed, so the shared widget services do not keep a
        // pointer to a dead page.
        w.widgets.currentLayout = nullptr;
        page.reset();
        state.ResumeTiming();
    }
    // With distinct names in the start list this should read 5000; a lower figure means the timing
    // was taken on a shorter list.
    state.counters["opened"] = static_cast<double>(w.flow.getCurrentGame()->getOpenedElements().size());
    state.counters["pictures"] = static_cast<double>(pictures);
    state.counters["headers"] = static_cast<double>(headers);
}

} // namespace

BENCHMARK(BM_OpenEncyclopedia5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
