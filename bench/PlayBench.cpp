// The element play screens' pictures: loading our element atlas and a generated one of
// 2,000 cells (pictures decoded by a fresh image manager each time), rebuilding an alphabet
// list of 500 elements, and one frame of 100 element pictures drawn, solid and ghost
// (headless GL). Goals: a rebuild within one 60 Hz frame; a ghost frame at most 1.1 times a
// solid one.
#include "BenchServices.h"
#include "BenchWindow.h"
#include "core/app/Application.h"
#include "core/app/ApplicationFrame.h"
#include "game/Game.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/alphabet/ElementNameSource.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "render/GlContextProvider.h"
#include "render/font/FontManager.h"
#include "render/font/uniMapper.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetTypes.h"
#include "support/FakeDevice.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kResources = VY_RESOURCES_DIR;
// A reference, so there is no second copy of the set's name to keep in step.
const std::string& kSet = bench::kImageSet;
// The software rasteriser flushes its whole frame often; a small frame keeps its share of the
// figures small, so that they show the pictures' own work.
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 240;

using bench::BenchFrame;
using bench::BenchPictures;

// Hands out a copy of a sorted set without duplicates. The list only borrows this object, so it
// must outlive the list.
class Names : public ElementNameSource {
public:
    std::set<std::string> getElementNames() override { return names; }
    std::set<std::string> names;
};

// A new manager has loaded nothing yet, so a load through it has to decode its pictures again. It
// is set up the same way as the shared one, and the caller owns it.
std::unique_ptr<ImageManager> freshImages()
{
    auto images = std::make_unique<ImageManager>(nullptr, false);
    images->setResourceFolder(kResources + "/");
    images->setDirectory({kSet, 1.0f}, 0);
    return images;
}

struct Setup {
    Setup()
    {
        (void)bench::headlessWindow(kWindowWidth, kWindowHeight);
        device = &testsupport::FakeDevice::install();
        // Files are added under their full path on disk, because the application and the image
        // managers also start their paths at kResources.
        for (const std::string folder : {"/aspect", "/resolution/1024x768"})
            device->addFilesFrom(kResources + folder, kResources + folder);
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setResourceFolder(kResources);
        application->setAspectFolder("1024x768");
        application->setFrame(&frame);
        registerWidgetTypes();
        images = freshImages();
        pictures.images = images.get();
        // The picture services have to be in place before the atlas loads, because its pictures
        // come from the manager they name.
        setPictureServices(&pictures);
        atlas.load(application->imageSetPath("elements/elements.xml"));
        frame.atlas = &atlas;
        // One mapper serves all four fonts, and it is never deleted here.
        mapper = new uniMapper(uniMapper::defaultCharset());
        const std::string bold = kResources + "/fonts/DejaVuSans-Bold.ttf";
        const std::string plain = kResources + "/fonts/DejaVuSans.ttf";
        fonts.loadFont("small", bold, 17, 14, mapper);
        fonts.loadFont("verysmall", plain, 14, 12, mapper);
        fonts.loadFont("veryverysmall", plain, 12, 10, mapper);
        fonts.loadFont("Body", plain, 24, 18, mapper);
        FontManager::setInstance(&fonts);
    }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    BenchFrame frame;
    // Declared before the atlas, so the atlas is destroyed before the manager of its pictures.
    std::unique_ptr<ImageManager> images;
    BenchPictures pictures;
    ElementImagesManager2 atlas;
    uniMapper* mapper = nullptr;
    FontManager fonts;
};

Setup& setup()
{
    static Setup s;
    return s;
}

// Times only the load itself. Making the manager and the atlas, and taking both down, happens
// while the clock is paused.
void loadWithFreshImages(benchmark::State& state, const std::string& path)
{
    Setup& s = setup();
    std::size_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ImageManager> images = freshImages();
        // The shared services point at the empty manager for this one load; with the usual one the
        // pictures would already be there after the first round.
        s.pictures.images = images.get();
        auto atlas = std::make_unique<ElementImagesManager2>();
        state.ResumeTiming();
        atlas->load(path);
        state.PauseTiming();
        cells = atlas->records().size();
        // The order matters: the atlas goes before the manager it loaded from, and the services
        // return to the shared manager before the fresh one is deleted, so they never keep a
        // dangling pointer.
        atlas.reset();
        s.pictures.images = s.images.get();
        images.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_LoadOurAtlas(benchmark::State& state)
{
    loadWithFreshImages(state, setup().application->imageSetPath("elements/elements.xml"));
}

void BM_LoadGeneratedAtlas2000(benchmark::State& state)
{
    Setup& s = setup();
    const std::string path = s.application->imageSetPath("elements/generated.xml");
    // All 2,000 cells name the same picture file, so this atlas is large in records and not in
    // files. Cells run eight to a row: cell 10 is x 2, y 1, and the last, 1999, is x 7, y 249.
    std::string text = "<Background><Size width=\"88\" height=\"64\"/>";
    for (int i = 0; i < 2000; ++i)
        text += "<Layer name=\"Generated" + std::to_string(i) + "\" path=\"elements_main.png\" x=\"" +
                std::to_string(i % 8) + "\" y=\"" + std::to_string(i / 8) + "\" bgcolor=\"FF102030\"/>";
    text += "</Background><Layout color=\"FFFFFFFF\"><Solid image=\"elements/border_solid.png\"/>"
            "<Ghost image=\"elements/border_orange.png\"/></Layout>";
    // The text exists only on the fake device and has to be there before the first load. A
    // repeated run writes the same text again.
    s.device->setFile(path, text);
    loadWithFreshImages(state, path);
}

void BM_RebuildAlphabet500(benchmark::State& state)
{
    (void)setup();
    // Declared before the list that points to it, so it is destroyed after it.
    Names names;
    // Names over every letter, so that the list has a header per letter.
    for (int i = 0; i < 500; ++i)
        names.names.insert(std::string(1, static_cast<char>('A' + i % 26)) + "lement " + std::to_string(i));
    AlphabetWidget list;
    list.setRect(ofRectangle(0, 0, 1000, 768));
    list.setNameSource(&names);
    for (auto _ : state) {
        // The first round fills an empty list; each later one rebuilds a list that is already
        // full.
        list.rebuild();
        benchmark::DoNotOptimize(list.getPictures().size());
    }
    state.counters["pictures"] = static_cast<double>(list.getPictures().size());
    state.counters["headers"] = static_cast<double>(list.getHeaders().size());
    // Counts the pictures that have both a font and a wrapped caption. A figure below the number
    // of pictures means that part of the caption work was not measured.
    int captioned = 0;
    for (const ElementImage* picture : list.getPictures())
        captioned += picture->getFont() != nullptr && !picture->getWrappedCaption().empty() ? 1 : 0;
    state.counters["captioned"] = captioned;
}

void drawHundred(benchmark::State& state, bool ghost)
{
    (void)setup();
    host::HostWindow& window = bench::headlessWindow(kWindowWidth, kWindowHeight);
    // Viewport and matrices are set on each run, so the result does not depend on the GL state
    // left by an earlier benchmark.
    glViewport(0, 0, window.width(), window.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is the height and top is 0, so y grows downwards and one unit is one window pixel.
    glOrthof(0, static_cast<float>(window.width()), static_cast<float>(window.height()), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ofEnableAlphaBlending();
    // Each picture keeps a plain pointer to its record. Declared first, the records are destroyed
    // last.
    std::vector<std::unique_ptr<Game::ElementInfo>> records;
    std::vector<std::unique_ptr<ElementImage>> pictures;
    for (int i = 0; i < 100; ++i) {
        auto record = std::make_unique<Game::ElementInfo>();
        // One element of six letters: its caption draws as many glyphs as the ghost's "LOCKED".
        record->setName("Sledge");
        // This value is the only difference between the ghost and the solid run, so their times
        // compare directly.
        record->setGhostTime(ghost ? 4'000'000'000 : 0);
        auto picture = std::make_unique<ElementImage>(record.get());
        // Ten by ten pictures in steps of 32 by 24. Being 32 high, each row covers 8 pixels of the
        // one before, and the last row, from 216 to 248, runs 8 past the window's lower edge.
        picture->setRect(ofRectangle(static_cast<float>(i % 10) * 32, static_cast<float>(i / 10) * 24, 32, 32));
        picture->onShow();
        records.push_back(std::move(record));
        pictures.push_back(std::move(picture));
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (const std::unique_ptr<ElementImage>& picture : pictures)
            picture->draw();
        // GL may queue the draw calls; waiting for them here keeps their work inside the round
        // that issued it.
        glFinish();
    }
}

void BM_Draw100Pictures(benchmark::State& state)
{
    // The benchmark's argument picks the case: 0 draws solid pictures, 1 draws ghosts.
    drawHundred(state, state.range(0) != 0);
}

} // namespace

BENCHMARK(BM_LoadOurAtlas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGeneratedAtlas2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildAlphabet500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw100Pictures)->Arg(0)->Arg(1)->ArgName("ghost")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
