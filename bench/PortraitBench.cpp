// The portrait play screen on a generated game of 27 opened groups, two of them holding ten
// elements: one frame (update and draw, headless GL) in the middle of the transition that
// opens the second group beside the first, and the start of the screen (show and the frame
// that builds the opening); the frame's update and its drawing apart, and the frame split into
// our share (update and draw calls) and the software rasteriser's (the finish). Goals: the
// frame under 10 % of a 60 Hz frame (1.67 ms), the start under one frame (16.7 ms).
#include "BenchServices.h"
#include "BenchWindow.h"
#include "FrameShare.h"
#include "core/app/Application.h"
#include "core/app/ApplicationFrame.h"
#include "core/time/ZTime.h"
#include "game/GameFlow.h"
#include "play/pictures/ElementImagesManager2.h"
#include "play/portrait/LayoutGroups.h"
#include "render/GlContextProvider.h"
#include "render/font/FontManager.h"
#include "render/font/uniMapper.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/GroupImagesManager.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetTypes.h"
#include "support/FakeDevice.h"
#include "support/FakeWidgetServices.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const std::string kResources = VY_RESOURCES_DIR;
const std::string& kSet = bench::kImageSet;
// Half of the virtual 768 by 1024 in each direction, so a quarter of its pixels are filled.
constexpr int kWindowWidth = 384;
constexpr int kWindowHeight = 512;
constexpr int kGroups = 27;

using bench::BenchPictures;

// The group tiles also read the group atlas.
class BenchFrame : public bench::BenchFrame {
public:
    GroupImagesManager* getGroupImagesManager() const override { return groups; }
    // Borrowed, and null until World has loaded the group atlas.
    GroupImagesManager* groups = nullptr;
};

// Lets the widgets find the generated game; flow stays null until World has loaded it.
class BenchWidgets : public testsupport::FakeWidgetServices {
public:
    GameFlow* getGameFlow() override { return flow; }
    GameFlow* flow = nullptr;
};

// Gives "G00" to "G26". The elements' groups, the group atlas and the calls that open a group all
// rely on this same text.
std::string groupName(int g)
{
    char name[8];
    std::snprintf(name, sizeof(name), "G%02d", g);
    return name;
}

// Groups 0 and 1 hold ten elements each, every other group one.
int elementsOf(int g)
{
    // This makes 45 elements in all (2 x 10 + 25). The check in frameMidTransition expects the
    // ten, so the two must change together.
    return g < 2 ? 10 : 1;
}

struct World {
    // Pictures, atlases, game and fonts are set up in the order in which they need each other:
    // each generated file is stored on the device before the object that reads it loads.
    World()
    {
        (void)bench::headlessWindow(kWindowWidth, kWindowHeight);
        device = &testsupport::FakeDevice::install();
        for (const std::string folder : {"/aspect/768x1024", "/resolution/1024x768"})
            device->addFilesFrom(kResources + folder, kResources + folder);
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setResourceFolder(kResources);
        application->setAspectFolder("768x1024");
        application->setDocumentsFolder("docs");
        application->createConfig();
        application->setFrame(&frame);
        registerWidgetTypes();
        images = std::make_unique<ImageManager>(nullptr, false);
        images->setResourceFolder(kResources + "/");
        images->setDirectory({kSet, 1.0f}, 0);
        pictures.images = images.get();
        // Comes before the two atlases load, so that their pictures are found through this
        // manager.
        setPictureServices(&pictures);
        // The same size as the screen's rectangle in makeScreen and the projection in
        // prepareDrawing; all three have to agree.
        widgets.virtualWidth = 768;
        widgets.virtualHeight = 1024;

        std::string elements = "<Elements>";
        std::string atlasText = "<Background><Size width=\"88\" height=\"64\"/>";
        std::string groupText = "<Background><Size width=\"128\" height=\"128\"/>";
        std::string start;
        // Counts on across the groups, so each element gets its own cell: G00 takes 0 to 9, and
        // G01_0 is cell 10.
        int cell = 0;
        for (int g = 0; g < kGroups; ++g) {
            const std::string group = groupName(g);
            // Group pictures repeat after eight, in four columns and two rows: group 9 uses x 1, y
            // 0, the same as group 1.
            groupText += "<Layer name=\"" + group + "\" path=\"groups_main.png\" x=\"" + std::to_string(g % 4) +
                         "\" y=\"" + std::to_string(g / 4 % 2) + "\"/>";
            for (int e = 0; e < elementsOf(g); ++e, ++cell) {
                const std::string name = group + "_" + std::to_string(e);
                elements += "<Element group=\"" + group + "\">" + name + "</Element>";
                // Eight cells to a row: cell 10 is x 2, y 1. The last cell, 44, is x 4, y 5.
                atlasText += "<Layer name=\"" + name + "\" path=\"elements_main.png\" x=\"" + std::to_string(cell % 8) +
                             "\" y=\"" + std::to_string(cell / 8 % 8) + "\" bgcolor=\"FF204060\"/>";
                // Every element is opened from the start, which is what makes all 27 groups appear
                // as tiles.
                start += "<Element>" + name + "</Element>";
            }
        }
        elements += "</Elements>";
        atlasText += "</Background><Layout color=\"FFFFFFFF\"><Solid image=\"elements/border_solid.png\"/>"
                     "<Ghost image=\"elements/border_orange.png\"/></Layout>";
        groupText += "</Background>";
        const std::string atlasPath = application->imageSetPath("elements/portrait_bench.xml");
        const std::string groupsPath = application->imageSetPath("groups/portrait_bench.xml");
        device->setFile(atlasPath, atlasText);
        device->setFile(groupsPath, groupText);
        atlas.load(atlasPath);
        groups.load(groupsPath);
        frame.atlas = &atlas;
        frame.groups = &groups;

        device->setFile("data/bench/elements.xml", elements);
        // A single reaction is enough, since nothing is combined here. Its three elements are
        // already opened.
        device->setFile("data/bench/reactions.csv", "G00_0,G01_0,G02_0\n");
        device->setFile("data/bench/world.xml",
                        "<Episode><Elements>elements.xml</Elements><Reactions type=\"csv\">reactions.csv</Reactions>"
                        "<GameType>main</GameType><Save>bench_save.xml</Save><Start>" +
                            start + "</Start></Episode>");
        // The package path is given relative to data, where the episode was stored above.
        device->setFile("data/vimble_yorn.xml",
                        "<Game><Package name=\"world\" file=\"bench/world.xml\" unlocked=\"1\"/></Game>");
        flow = std::make_unique<GameFlow>();
        flow->load();
        flow->switchToGame("world");
        widgets.flow = flow.get();

        mapper = new uniMapper(uniMapper::defaultCharset());
        const std::string bold = kResources + "/fonts/DejaVuSans-Bold.ttf";
        const std::string plain = kResources + "/fonts/DejaVuSans.ttf";
        fonts.loadFont("small", bold, 17, 14, mapper);
        fonts.loadFont("verysmall", plain, 14, 12, mapper);
        fonts.loadFont("veryverysmall", plain, 12, 10, mapper);
        fonts.loadFont("group", bold, 17, 14, mapper);
        FontManager::setInstance(&fonts);
    }

    // Returns a new screen that has not been shown; the caller calls onShow. The field leaves
    // equal margins, 88 at the left and right (768 - 592 = 176) and 112 at the top and bottom.
    std::unique_ptr<LayoutGroups> makeScreen() const
    {
        auto screen = std::make_unique<LayoutGroups>();
        screen->setRect(ofRectangle(0, 0, 768, 1024));
        auto field = std::make_unique<Widget>("field");
        field->setRect(ofRectangle(88, 112, 592, 800));
        screen->addOwnedChild(std::move(field), 1);
        return screen;
    }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    BenchFrame frame;
    BenchWidgets widgets;
    std::unique_ptr<ImageManager> images;
    BenchPictures pictures;
    ElementImagesManager2 atlas;
    GroupImagesManager groups;
    std::unique_ptr<GameFlow> flow;
    uniMapper* mapper = nullptr;
    FontManager fonts;
};

World& world()
{
    // Built on the first call and then shared, so no benchmark times the setup.
    static World w;
    return w;
}

// Sets the whole GL state that drawing needs, so a run does not depend on what came before.
// Updates alone do not need it.
void prepareDrawing()
{
    host::HostWindow& window = bench::headlessWindow(kWindowWidth, kWindowHeight);
    glViewport(0, 0, window.width(), window.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The virtual 768 × 1024 screen on the half-size window.
    glOrthof(0, 768, 1024, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ofEnableAlphaBlending();
}

// Selects what a round times. Frame is update, drawing and finish together, and Update and Draw
// are its two halves. Ours and Rasterise go through timeFrameShare, which splits the same frame at
// the finish.
enum class Part { Frame, Update, Draw, Ours, Rasterise };

// Brings a new screen to a fixed moment, checks that it got there, and then times the chosen part
// of the frame again and again at that moment.
void frameMidTransition(benchmark::State& state, Part part)
{
    World& w = world();
    prepareDrawing();
    std::unique_ptr<LayoutGroups> screen = w.makeScreen();
    screen->onShow();
    // One second in steps of 50 ms, which gives the opening that onShow begins time to end before
    // a pane is opened.
    for (int i = 0; i < 20; ++i)
        screen->update(ZTime::fromMilliseconds(50));
    screen->openLeftFromDrawer(groupName(0));
    // Another 250 ms for the left pane, so that only the second opening is under way when the
    // timing starts.
    for (int i = 0; i < 5; ++i)
        screen->update(ZTime::fromMilliseconds(50));
    screen->openRightBeside(groupName(1));
    // Goes 100 ms into the second opening, where the screen stays for all the timed frames.
    screen->update(ZTime::fromMilliseconds(100));
    // Without this check, a change in the transition's length or the game's data would quietly
    // time a screen at rest or with fewer pictures.
    if (!screen->isTransitionRunning() || screen->getLeftPane().pictures.size() != 10 ||
        screen->getRightPane().pictures.size() != 10 || screen->getGroupTiles().size() != kGroups) {
        state.SkipWithError("the screen is not mid-transition with two panes of ten and 27 tiles");
        return;
    }
    // No time passes: every frame interpolates the same middle of the transition.
    auto frame = [&screen] {
        // The frame ends without glFinish, unlike the loop below, because here the finish is
        // measured as a share of its own.
        screen->update(ZTime::fromMilliseconds(0));
        glClear(GL_COLOR_BUFFER_BIT);
        screen->draw();
    };
    if (part == Part::Ours || part == Part::Rasterise) {
        bench::timeFrameShare(state, part == Part::Ours ? bench::FrameShare::Ours : bench::FrameShare::Rasterise,
                              frame);
        state.counters["tiles"] = static_cast<double>(screen->getGroupTiles().size());
        // This path returns early, so it hides the screen itself, as the end of the function does
        // for the other parts.
        screen->onHide();
        return;
    }
    for (auto _ : state) {
        // Frame passes both conditions, Update only this one and Draw only the next.
        if (part != Part::Draw)
            screen->update(ZTime::fromMilliseconds(0));
        if (part != Part::Update) {
            glClear(GL_COLOR_BUFFER_BIT);
            screen->draw();
            // Waits until the pixels are filled; otherwise part of the drawing could fall into a
            // later round or outside the timing.
            glFinish();
        }
    }
    state.counters["tiles"] = static_cast<double>(screen->getGroupTiles().size());
    screen->onHide();
}

void BM_GroupsFrameMidTransition(benchmark::State& state)
{
    frameMidTransition(state, Part::Frame);
}

// The screen's own share of the frame, and the drawing (the software rasteriser's share).
void BM_GroupsUpdateMidTransition(benchmark::State& state)
{
    frameMidTransition(state, Part::Update);
}

void BM_GroupsDrawMidTransition(benchmark::State& state)
{
    frameMidTransition(state, Part::Draw);
}

// The frame split: update and draw calls on our thread, then the finish where the software
// rasteriser fills the pixels (a device's graphics processor does that part).
void BM_GroupsFrameOursMidTransition(benchmark::State& state)
{
    frameMidTransition(state, Part::Ours);
}

void BM_GroupsFrameRasteriseMidTransition(benchmark::State& state)
{
    frameMidTransition(state, Part::Rasterise);
}

// Times onShow and the first update on one screen that is shown and hidden again each round.
// Nothing is drawn, so it needs no GL setup.
void BM_StartGroups(benchmark::State& state)
{
    World& w = world();
    std::unique_ptr<LayoutGroups> screen = w.makeScreen();
    for (auto _ : state) {
        screen->onShow();
        screen->update(ZTime::fromMilliseconds(16));
        state.PauseTiming();
        // The check and the hiding run with the clock paused. A round that never began its opening
        // would look very fast, so it is reported as an error.
        if (!screen->isTransitionRunning())
            state.SkipWithError("the opening did not start");
        // Hiding the screen lets the next onShow start from a hidden screen again.
        screen->onHide();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_GroupsFrameMidTransition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupsUpdateMidTransition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupsDrawMidTransition)->Unit(benchmark::kMicrosecond);
// The two split measurements run a fixed number of rounds; for the others the library chooses the
// number itself.
BENCHMARK(BM_GroupsFrameOursMidTransition)->Unit(benchmark::kMicrosecond)->Iterations(bench::kShareIterations);
BENCHMARK(BM_GroupsFrameRasteriseMidTransition)->Unit(benchmark::kMicrosecond)->Iterations(bench::kShareIterations);
BENCHMARK(BM_StartGroups)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Takes the place of the library's usual main, so that the benchmarks run with the heap this
    // helper sets up; its result becomes the exit code.
    return bench::runWithTheGamesHeap(argc, argv);
}
