// Fonts and text: building the glyph pages of a language (its code-point table and every
// font of "fontconfig.xml" rasterised into atlases), laying out a screen of wrapped,
// coloured text, and drawing it into a headless frame.
#include "BenchWindow.h"
#include "core/app/Application.h"
#include "core/localization/CharsetRetriever.h"
#include "linux/HostWindow.h"
#include "render/font/FontManager.h"
#include "render/font/TextLayout.h"
#include "render/font/uniMapper.h"
#include "support/FakeDevice.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
// Measures text in three stages: rasterising a language's fonts, laying out a page, and drawing a
// page that is already laid out. The benchmarks share one font manager, configured once from the
// shipped file. Each gathers its language's characters, wraps them in a uniMapper and loads the
// language before it asks for a font. The layout yields pieces that the drawing stage takes as
// they are.
const fs::path kResources = VY_RESOURCES_DIR;

host::HostWindow& window()
{
    return bench::headlessWindow();
}

std::string readAll(const fs::path& path)
{
    // Binary mode keeps the UTF-8 bytes unchanged. A file that cannot be opened yields an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The default set and every character of the language's texts, as the application gathers them.
std::string languageCharset(const std::string& language)
{
    CharsetRetriever charset;
    charset.addUtf8CharsToSet(uniMapper::defaultCharset());
    // Looks only at the entries directly in the language's folder, and throws if that folder does
    // not exist.
    for (const auto& file : fs::directory_iterator(kResources / "localization" / language))
        charset.addUtf8CharsToSet(readAll(file.path()));
    return charset.toString();
}

// The shipped configuration of the full image set, read through the platform.
struct Fonts {
    Fonts()
    {
        // The GL context has to exist before a font can create its atlas textures.
        window();
        device = &testsupport::FakeDevice::install();
        const fs::path config = kResources / "resolution" / "1024x768" / "fontconfig.xml";
        // Copies the file from disk into the in-memory device under the very path that readConfig
        // is given below; the two have to agree.
        device->setFile(config.string(), readAll(config));
        app.setResourceFolder(kResources.string());
        Application::setInstance(&app);
        manager.readConfig(config.string());
    }
    testsupport::FakeDevice* device = nullptr;
    Application app;
    FontManager manager;
};

Fonts& fonts()
{
    // Shared by all benchmarks here, so the language loaded last stays loaded. That is why each
    // one loads its own first.
    static Fonts f;
    return f;
}

void BM_GlyphPagesOfALanguage(benchmark::State& state, const char* language)
{
    Fonts& f = fonts();
    const std::string charset = languageCharset(language);
    std::size_t glyphs = 0;
    std::size_t atlases = 0;
    for (auto _ : state) {
        auto* mapper = new uniMapper(charset);
        f.manager.loadLanguage(language, mapper);
        // Gives up this function's own reference once the manager has been handed the mapper. The
        // local pointer must not be used after this.
        mapper->release();
        // Waits for the GL work that loading started, so it counts towards the iteration.
        glFinish();
        glyphs = f.manager.getFont("Body")->getCharMapper()->count() - 1;
        // Reset in each iteration, so the counter shows the atlases of one load and not a running
        // sum. Font names that the manager does not know are skipped.
        atlases = 0;
        for (const char* name : {"Title", "Body", "Small", "Button", "Caption"})
            if (ScalingFont* font = f.manager.getFont(name))
                atlases += font->atlasCount();
    }
    state.counters["code_points"] = static_cast<double>(glyphs);
    state.counters["atlases"] = static_cast<double>(atlases);
}
BENCHMARK_CAPTURE(BM_GlyphPagesOfALanguage, EN, "EN")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GlyphPagesOfALanguage, DE, "DE")->Unit(benchmark::kMillisecond);

// Thirty lines of German with colour tags and hyphenation marks, wrapped to the screen.
std::string screenOfText()
{
    std::string text;
    // The literals are split after the escaped bytes on purpose: a hex escape takes in all hex
    // digits that follow, so the e of "eres" and the c of "che" would otherwise become part of the
    // escape.
    for (int i = 0; i < 10; ++i)
        text += "Mehr {{color=ffff8000}}Feuer{{/color}} ist nur ein gr\xC3\xB6\xC3\x9F"
                "eres Feuer. Die beiden heben "
                "sich auf; versuch etwas, das Hitze mag: Dampf|maschinen, Vulkan|ausbr\xC3\xBC"
                "che und "
                "{{color=ff40a0ff}}Wasser{{/color}} in einer Laborbuch|seite. ";
    return text;
}

void BM_LayoutScreenOfText(benchmark::State& state)
{
    Fonts& f = fonts();
    // The sample text has umlauts and a sharp s, so the German character set is the one to load.
    auto* mapper = new uniMapper(languageCharset("DE"));
    f.manager.loadLanguage("DE", mapper);
    mapper->release();
    ScalingFont& body = *f.manager.getFont("Body");
    const std::string text = screenOfText();
    std::size_t pieces = 0;
    for (auto _ : state) {
        // The rectangle leaves a margin of 16 units on each side of a 1024 by 768 screen.
        TextLines lines = layoutTextLines(body, ofRectangle(16, 16, 992, 736), text, true, 0xFFFFFFFF, 0, 0x211);
        pieces = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
    // Counts UTF-8 bytes including the colour tags and break marks, so it is larger than the
    // number of characters shown.
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LayoutScreenOfText)->Unit(benchmark::kMicrosecond);

void BM_DrawScreenOfText(benchmark::State& state)
{
    Fonts& f = fonts();
    auto* mapper = new uniMapper(languageCharset("DE"));
    f.manager.loadLanguage("DE", mapper);
    mapper->release();
    ScalingFont& body = *f.manager.getFont("Body");
    // Laid out once before the loop, so that only the drawing is timed.
    const TextLines lines =
        layoutTextLines(body, ofRectangle(16, 16, 992, 736), screenOfText(), true, 0xFFFFFFFF, 0, 0x211);
    glViewport(0, 0, 1024, 768);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts the origin at the top left with y growing downwards, to match the layout's rectangle.
    glOrthof(0, 1024, 768, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawTextLines(body, 0xFFFFFFFF, lines, 0);
        glFinish();
    }
    state.counters["pieces"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_DrawScreenOfText)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
