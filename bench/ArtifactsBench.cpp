// Showing the artifacts menu with 60 artifacts on 60 buttons: availability checked against the
// opened elements, the exchange sort by sort index, every button filled, the new flags cleared
// and the save written (to memory). No pictures are drawn: the cost is the menu's own.

#include "artifacts/ArtifactMng.h"
#include "artifacts/ArtifactsMenu.h"

#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"
#include "support/FakeDevice.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace {

// Must stay even: menuXml() puts half of the buttons on each side, and an odd number would leave
// one button short and fail the check after the loop.
constexpr int kArtifacts = 60;

// Screen services with nothing but a layout manager, configured from a text in memory as landscape
// with no layouts in it.
class LandscapeScreens : public ScreenServices {
public:
    LandscapeScreens() { (void)layouts.loadConfigText("<Layouts aspect=\"landscape\"/>"); }
    LayoutManager* layoutManager() override { return &layouts; }
    LayoutManager layouts;
};

// The ids start at art_100 and end at art_159, so all have the same length, while the sort index
// falls from 60 to 1. Each artifact needs Fire, Water and one element of its own, such as Element
// 7 for art_107.
std::string catalogue()
{
    std::string text = "<Artifacts>";
    for (int i = 0; i < kArtifacts; ++i) {
        // Sort indexes in reverse of the ids: the sort has work to do.
        text += "<Artifact id=\"art_" + std::to_string(100 + i) + "\"><Name>ART_" + std::to_string(i) +
                "</Name><Elements>Fire, Water, Element " + std::to_string(i) + "</Elements><SortIndex>" +
                std::to_string(kArtifacts - i) + "</SortIndex></Artifact>";
    }
    return text + "</Artifacts>";
}

// Two groups, group_left and group_right, of 30 buttons each. The names b0 to b29 occur in both,
// so a button is identified only together with its group.
std::string menuXml()
{
    std::string halves;
    for (const char* side : {"left", "right"}) {
        halves += std::string("<Widget name=\"group_") + side + "\">";
        for (int i = 0; i < kArtifacts / 2; ++i)
            halves += "<Button name=\"b" + std::to_string(i) +
                      "\"><Image name=\"artifact\"/><Text name=\"name\"/><Image name=\"lock\"/></Button>";
        halves += "</Widget>";
    }
    return "<ArtifactsMenu name=\"menu\"><Widget name=\"artifacts\">" + halves + "</Widget></ArtifactsMenu>";
}

// Sets up everything the menu needs, in order: the device and the application with its
// configuration, the screen services, the widget types, then the artifacts, of which 20 of 60 are
// assembled, and last the menu itself.
struct World {
    World()
    {
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        setScreenServices(&screens);
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        FactoryRegistry::instance().registerType<ArtifactsMenu>("ArtifactsMenu");
        // The catalogue has to be in the device before the manager is made, since its artifacts
        // are looked up by id right afterwards.
        device->setFile(ArtifactMng::kCatalogueFile, catalogue());
        artifacts = std::make_unique<ArtifactMng>();
        // Every third assembled.
        for (int i = 0; i < kArtifacts; i += 3)
            artifacts->find("art_" + std::to_string(100 + i))->open(true);
        TiXmlDocument document;
        document.Parse(menuXml().c_str());
        // Created by its tag through the registry, so ArtifactsMenu must have been registered
        // above; the cast then moves ownership to the typed pointer.
        std::unique_ptr<Widget> widget = Widget::createChildByTag(FactoryRegistry::instance(), "ArtifactsMenu");
        menu.reset(dynamic_cast<ArtifactsMenu*>(widget.release()));
        menu->loadFromXml("layouts/bench.xml", document.RootElement());
    }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    LandscapeScreens screens;
    std::unique_ptr<ArtifactMng> artifacts;
    std::unique_ptr<ArtifactsMenu> menu;
};

// Built on first use and never destroyed, so the application and screen services registered
// globally stay valid until the program ends.
World& world()
{
    static World* s_world = new World();
    return *s_world;
}

// Each iteration hides the menu again so that the next onShow() starts from a hidden one; the
// reported time therefore includes onHide().
void BM_ArtifactsMenuShow(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state) {
        w.menu->onShow();
        w.menu->onHide();
    }
    // A layout that failed to load would give a menu with fewer buttons and a flattering time, so
    // the result is rejected unless all 60 were found.
    if (w.menu->getButtons().size() != static_cast<std::size_t>(kArtifacts))
        state.SkipWithError("the menu did not find its 60 buttons");
}
BENCHMARK(BM_ArtifactsMenuShow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
