// A screen of 500 widgets: loading its layout (reading and parsing the file, and from the
// parsed document alone), and one update and draw of the loaded tree in a headless GL frame.
#include "BenchWindow.h"
#include "core/app/Application.h"
#include "core/text/OfUtils.h"
#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "support/FakeDevice.h"
#include "support/PixelFrame.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times the life of a large generated layout: loading it with and without a cached document, then
// updating and drawing the loaded tree. Setup stores the layout text in an in-memory device under
// the path the application derives, and the benchmarks load it from there by its short name. Two
// further benchmarks draw the same rectangles and pictures in different orders, to show what
// switching texturing costs.
constexpr int kWidgets = 500;
constexpr const char* kLayout = "layouts/bench.xml";

// Rows of anchored rectangles with properties, tints, clipping and show conditions, as a
// busy screen has them: kWidgets elements in all.
std::string layoutText()
{
    std::string text = R"(<Widget name="screen" width="1024" height="768">
  <Properties><Property key="mode">night</Property></Properties>
)";
    // Starts at 1 because the root widget counts too.
    int count = 1;
    const char* anchors[] = {"W", "E", "C", "NW", "SE"};
    // A full row is 25 elements, the row itself and 24 cells. Nineteen of them and the root make
    // 476, so the twentieth row ends after 23 cells at exactly 500.
    for (int row = 0; count < kWidgets; ++row) {
        // With a step of 38 the last row starts at 722 and ends at 758, still inside the screen.
        // The z values fall from 100 to 81.
        text += "  <Widget name=\"row" + std::to_string(row) + "\" y=\"" + std::to_string(row * 38) +
                "\" width=\"1024\" height=\"36\" clip=\"1\" z=\"" + std::to_string(100 - row) + "\">\n";
        text += "    <Properties><Property key=\"row\">" + std::to_string(row) + "</Property></Properties>\n";
        ++count;
        for (int i = 0; i < 24 && count < kWidgets; ++i, ++count) {
            text += "    <RectWidget name=\"cell" + std::to_string(i) + "\" width=\"40\" height=\"30\" anchor=\"" +
                    anchors[i % 5] + "\" color=\"C0" + (i % 2 ? "FF8040" : "4080FF") + "\"";
            // Cells 0, 6, 12 and 18 of a row carry a condition. It asks for the mode that the
            // root's property sets, two levels above the cell.
            if (i % 6 == 0)
                text += " show_if=\"$property.mode == night\"";
            text += "/>\n";
        }
        text += "  </Widget>\n";
    }
    text += "</Widget>\n";
    return text;
}

struct Setup {
    Setup()
    {
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setResourceFolder("res");
        application->setAspectFolder("1024x768");
        // The path is built from the resource and aspect folders, so both have to be set before
        // this line.
        device->setFile(application->aspectPath(kLayout), layoutText());
        registerWidgetTypes();
    }
    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
};

Setup& setup()
{
    // Made on the first call and kept, so the device, application and registrations are set up
    // once for all benchmarks.
    static Setup s;
    return s;
}

// Counts the widget itself and, by recursion, everything below it. The "widgets" counters use it
// to show that the whole layout was loaded.
int countWidgets(const Widget& widget)
{
    int count = 1;
    for (const Widget* child : widget.getChildren())
        count += countWidgets(*child);
    return count;
}

void BM_LoadLayoutFromFile(benchmark::State& state)
{
    setup();
    for (auto _ : state) {
        // Without this, iterations after the first would find the parsed document in the cache and
        // skip the reading and parsing.
        XmlDocumentCache::instance().clear();
        Widget screen;
        screen.loadXmlFile(kLayout);
        benchmark::DoNotOptimize(screen.getChildren().data());
    }
    // A separate load after the loop, since the screens made inside it are already destroyed.
    Widget check;
    check.loadXmlFile(kLayout);
    state.counters["widgets"] = countWidgets(check);
}
BENCHMARK(BM_LoadLayoutFromFile)->Unit(benchmark::kMicrosecond);

void BM_LoadLayoutCached(benchmark::State& state)
{
    setup();
    // Cleared once, so the first iteration reads and parses the file and the following ones build
    // from the cached document.
    XmlDocumentCache::instance().clear();
    for (auto _ : state) {
        Widget screen;
        screen.loadXmlFile(kLayout);
        benchmark::DoNotOptimize(screen.getChildren().data());
    }
}
BENCHMARK(BM_LoadLayoutCached)->Unit(benchmark::kMicrosecond);

host::HostWindow& window()
{
    return bench::headlessWindow();
}

void BM_UpdateAndDraw(benchmark::State& state)
{
    setup();
    host::HostWindow& w = window();
    // The window is fetched first, because the frame needs its GL context and its size.
    testsupport::beginPixelFrame(w.width(), w.height());
    ofEnableAlphaBlending();

    Widget screen;
    screen.loadXmlFile(kLayout);
    // Showing and activating happen once, outside the timing; the loop measures only the steady
    // frame.
    screen.onShow();
    screen.onActivate();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        screen.update(ZTime::fromSeconds(1.0 / 60.0));
        screen.draw();
        glFinish();
    }
    state.counters["widgets"] = countWidgets(screen);
}
BENCHMARK(BM_UpdateAndDraw)->Unit(benchmark::kMicrosecond);

// 400 small draws a frame, plain rectangles and a picture: in turn (texturing changes every
// draw) and in two runs (it changes twice), each frame finished by the rasteriser.
void rectsAndPictures(benchmark::State& state, bool inTurn)
{
    host::HostWindow& w = window();
    testsupport::beginPixelFrame(w.width(), w.height());
    ofEnableAlphaBlending();
    ofTexture picture;
    if (picture.allocate(32, 32, GL_RGBA) != OF_LOAD_OK) {
        state.SkipWithError("no texture");
        return;
    }
    // One byte for each of four channels in 32 by 32 texels, all set to 200, so the picture is a
    // partly transparent grey.
    const std::vector<unsigned char> texels(32 * 32 * 4, 200);
    picture.loadData(texels.data(), 32, 32, GL_RGBA);
    constexpr int kPairs = 200;
    // Places draw i on a grid of 32 columns with cells 32 wide: number 33 lands at (32, 32). At a
    // size of 30 the rectangles do not touch.
    auto rect = [](int i) { ofRect(static_cast<float>(i % 32 * 32), static_cast<float>(i / 32 * 32), 30, 30); };
    // Set 8 units into the same cell, so picture 33 is drawn at (40, 40) and lies wholly inside
    // its rectangle.
    auto image = [&picture](int i) {
        picture.draw(static_cast<float>(i % 32 * 32 + 8), static_cast<float>(i / 32 * 32 + 8), 16, 16);
    };
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        // Both orders give the same image, because a picture overlaps only its own rectangle and
        // is drawn after it. The difference in time therefore comes from the order alone.
        if (inTurn) {
            for (int i = 0; i < kPairs; ++i) {
                rect(i);
                image(i);
            }
        } else {
            for (int i = 0; i < kPairs; ++i)
                rect(i);
            for (int i = 0; i < kPairs; ++i)
                image(i);
        }
        glFinish();
    }
    state.counters["draws"] = 2 * kPairs;
}

void BM_RectsAndPicturesInTurn(benchmark::State& state)
{
    rectsAndPictures(state, true);
}
BENCHMARK(BM_RectsAndPicturesInTurn)->Unit(benchmark::kMicrosecond);

void BM_RectsThenPictures(benchmark::State& state)
{
    rectsAndPictures(state, false);
}
BENCHMARK(BM_RectsThenPictures)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
