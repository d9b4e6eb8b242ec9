// Loading and uploading pictures: the bundled picture set through the image manager, on the
// main thread alone and with the loader thread (with and without its shared GL context),
// and one 512 × 512 picture per format, decode and upload apart.
#include "BenchWindow.h"
#include "core/text/OfUtils.h"
#include "linux/HostGlContextProvider.h"
#include "linux/HostWindow.h"
#include "render/gl/ofTexture.h"
#include "render/image/ImageLoaderThread.h"
#include "render/image/ImageManager.h"
#include "render/image/ofImage.h"

#include <FreeImage.h>
#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The window every GL benchmark here shares. Several call it just for its effect, before the first
// manager, image or texture is made, since uploads need a GL context; makeManager() also passes it
// on to build the loader's context.
host::HostWindow& window()
{
    return bench::headlessWindow(256, 256);
}

const fs::path kResources = VY_RESOURCES_DIR;
constexpr const char* kFull = "1024x768";
constexpr const char* kHalf = "512x384";

// Walks the full-size folder and turns each PNG into the name the manager is asked for: the path
// relative to that folder, without the extension. The order is whatever the directory iterator
// gives, so nothing may depend on it being sorted.
std::vector<std::string> pictureNames()
{
    std::vector<std::string> names;
    const fs::path full = kResources / "resolution" / kFull;
    for (const auto& file : fs::recursive_directory_iterator(full)) {
        if (file.path().extension() != ".png")
            continue;
        std::string name = fs::relative(file.path(), full).replace_extension().string();
        // A trailing "_2" is not part of the name: "a/coin_2.png" is first cut to "a/coin_2", then
        // to "a/coin".
        if (name.ends_with("_2"))
            name.resize(name.size() - 2);
        names.push_back(name);
    }
    return names;
}

// Sizes of the same PNG files on disk, so the byte rate of BM_PictureSet counts compressed input,
// not decoded pixels.
std::int64_t pictureBytes()
{
    std::int64_t total = 0;
    for (const auto& file : fs::recursive_directory_iterator(kResources / "resolution" / kFull))
        if (file.path().extension() == ".png")
            total += static_cast<std::int64_t>(fs::file_size(file.path()));
    return total;
}

// The values travel as benchmark arguments and are cast back from state.range(0), so their order
// has to match the numbers spelled out in the ArgName texts below.
enum class Mode { MainThread, LoaderThread, LoaderWithoutContext };

std::unique_ptr<ImageManager> makeManager(Mode mode)
{
    // Stays null except in LoaderThread mode. LoaderWithoutContext therefore differs from it only
    // in this pointer, as both pass true for the second constructor argument.
    std::unique_ptr<GlContextProvider> context;
    if (mode == Mode::LoaderThread)
        context = host::HostGlContextProvider::create(window());
    auto manager = std::make_unique<ImageManager>(std::move(context), mode != Mode::MainThread);
    manager->setResourceFolder(kResources.string());
    // Set 0 is the full size at scale 1, set 1 the half size at scale 2: 512x384 times 2 gives
    // 1024x768 again.
    manager->setDirectory({kFull, 1.0f}, 0);
    manager->setDirectory({kHalf, 2.0f}, 1);
    return manager;
}

// Every picture of the set, asked for the way a screen does: queued while it prepares,
// then asked for synchronously when drawn (which waits for a picture still loading).
void BM_PictureSet(benchmark::State& state)
{
    const Mode mode = static_cast<Mode>(state.range(0));
    window();
    // The resource paths are already complete, so no data folder may be put in front of them.
    ofDisableDataPath();
    const std::vector<std::string> names = pictureNames();
    for (auto _ : state) {
        state.PauseTiming();
        // A new manager for each iteration, so that no picture is still held from the one before;
        // building and destroying it stay outside the timing.
        auto manager = makeManager(mode);
        state.ResumeTiming();
        // On the main thread alone nothing is queued, and getImage() below does the whole load.
        if (mode != Mode::MainThread)
            for (const auto& name : names)
                manager->loadImageAsync(name, false);
        for (const auto& name : names) {
            if (manager->getImage(name) == nullptr)
                state.SkipWithError(("missing picture " + name).c_str());
        }
        // Waits until GL has carried out the uploads, so that their cost falls inside the timed
        // part.
        glFinish();
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
    state.SetBytesProcessed(state.iterations() * pictureBytes());
}
BENCHMARK(BM_PictureSet)
    ->Arg(static_cast<int>(Mode::MainThread))
    ->Arg(static_cast<int>(Mode::LoaderThread))
    ->Arg(static_cast<int>(Mode::LoaderWithoutContext))
    ->ArgName("mode(0=main,1=loader,2=loader_no_context)")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The main thread's share when the loader had time to finish first (a screen queued its
// pictures while the previous one was still shown): only the asking, plus the uploads
// when the loader has no GL context.
void BM_PictureSetPreloaded(benchmark::State& state)
{
    const Mode mode = static_cast<Mode>(state.range(0));
    window();
    ofDisableDataPath();
    const std::vector<std::string> names = pictureNames();
    // A throwaway manager without a loader works out the key under which the first name's
    // full-size picture (set 0) is kept. There must be at least one picture, as front() of an
    // empty list is undefined.
    const std::string last = ImageManager::keyOf(makeManager(Mode::MainThread)->imageSetPath(names.front(), 0));
    for (auto _ : state) {
        state.PauseTiming();
        // Queueing and waiting are both untimed. An empty queue is not enough to stop waiting,
        // because the last request taken may still be in work; its entry must also exist and have
        // left the Loading state.
        auto manager = makeManager(mode);
        for (const auto& name : names)
            manager->loadImageAsync(name, false);
        // The first name queued is the last one taken.
        while (manager->loaderThread().pendingRequests() > 0 || !manager->findEntry(last) ||
               manager->findEntry(last)->state == ImageManager::State::Loading)
            ofSleepMillis(1);
        state.ResumeTiming();
        for (const auto& name : names) {
            if (manager->getImage(name) == nullptr)
                state.SkipWithError(("missing picture " + name).c_str());
        }
        glFinish();
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_PictureSetPreloaded)
    ->Arg(static_cast<int>(Mode::LoaderThread))
    ->Arg(static_cast<int>(Mode::LoaderWithoutContext))
    ->ArgName("mode(1=loader,2=loader_no_context)")
    ->Iterations(40) // the untimed preparation dwarfs the timed part
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Files of one 512 × 512 picture with soft shapes, in every format the loaders read.
struct Samples {
    fs::path dir;
    std::vector<std::pair<std::string, fs::path>> files;

    Samples()
    {
        // The process id keeps two runs at the same time from writing to, or deleting, each
        // other's files.
        dir = fs::temp_directory_path() / ("vy-bench-images-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        constexpr int kSize = 512;
        // The same pixels are kept twice: here from the top row down for WebP and PVR, and in the
        // FreeImage bitmap for the other formats.
        std::vector<std::uint8_t> rgba(kSize * kSize * 4);
        FIBITMAP* dib = FreeImage_Allocate(kSize, kSize, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
        for (int y = 0; y < kSize; ++y) {
            BYTE* line = FreeImage_GetScanLine(dib, kSize - 1 - y);
            for (int x = 0; x < kSize; ++x) {
                const int dx = x - kSize / 2, dy = y - kSize / 2;
                // The radius is 512 / 3 = 170 in whole numbers; a point 170 to the right of the
                // centre gives 28900 < 28900 and is already outside.
                const bool disc = dx * dx + dy * dy < (kSize / 3) * (kSize / 3);
                std::uint8_t* p = &rgba[(y * kSize + x) * 4];
                // Halving keeps the gradient within a byte: x = 511 gives 255.
                p[0] = static_cast<std::uint8_t>(disc ? 240 : x / 2);
                p[1] = static_cast<std::uint8_t>(disc ? 200 : y / 2);
                p[2] = static_cast<std::uint8_t>(disc ? 40 : 128);
                p[3] = static_cast<std::uint8_t>(disc ? 255 : 200);
                // The byte order within a FreeImage pixel depends on the platform, hence the index
                // constants instead of 0 to 3.
                line[x * 4 + FI_RGBA_RED] = p[0];
                line[x * 4 + FI_RGBA_GREEN] = p[1];
                line[x * 4 + FI_RGBA_BLUE] = p[2];
                line[x * 4 + FI_RGBA_ALPHA] = p[3];
            }
        }
        FreeImage_SetTransparent(dib, TRUE);
        FreeImage_Save(FIF_PNG, dib, (dir / "sample.png").c_str(), 0);
        // JPEG holds no alpha, so the JPEG and JPEG 2000 samples are made from a 24-bit copy; the
        // other three keep the alpha channel.
        FIBITMAP* rgb = FreeImage_ConvertTo24Bits(dib);
        FreeImage_Save(FIF_JPEG, rgb, (dir / "sample.jpg").c_str(), JPEG_QUALITYGOOD);
        FreeImage_Save(FIF_JP2, rgb, (dir / "sample.jp2").c_str(), 0);
        FreeImage_Unload(rgb);
        FreeImage_Unload(dib);

        std::uint8_t* webp = nullptr;
        // The encoder allocates the output itself, and it has to be released with WebPFree. The
        // stride is 512 * 4 = 2048 bytes.
        const std::size_t webpSize = WebPEncodeRGBA(rgba.data(), kSize, kSize, kSize * 4, 85, &webp);
        std::ofstream(dir / "sample.webp", std::ios::binary).write(reinterpret_cast<const char*>(webp), webpSize);
        WebPFree(webp);

        std::string pvr;
        // Appends a number lowest byte first, whatever the machine's own order: 512 becomes 00 02
        // 00 00.
        auto put32 = [&pvr](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                pvr.push_back(static_cast<char>(v >> (8 * i)));
        };
        // These eleven numbers, the four-character tag and one more number make 13 * 4 = 52 bytes,
        // the value of the first one. The sixth, 1048576, is the size of the pixel data that
        // follows.
        for (std::uint32_t v : {52u, 512u, 512u, 0u, 0x12u, 512u * 512u * 4u, 32u, 0u, 0u, 0u, 0u})
            put32(v);
        pvr += "PVR!";
        put32(1);
        pvr.append(reinterpret_cast<const char*>(rgba.data()), rgba.size());
        std::ofstream(dir / "sample.pvr", std::ios::binary) << pvr;

        // The position in this list is the benchmark argument: DenseRange(0, 4) below covers
        // exactly these five, so a new format needs a wider range in both decode benchmarks.
        files = {{"png", dir / "sample.png"},
                 {"jpeg", dir / "sample.jpg"},
                 {"webp", dir / "sample.webp"},
                 {"jpeg2000", dir / "sample.jp2"},
                 {"pvr_rgba8888", dir / "sample.pvr"}};
    }
    ~Samples() { fs::remove_all(dir); }
};

// The files are written on the first call and removed when the static object is destroyed at
// program exit. Both callers make that call before their timed loop.
Samples& samples()
{
    static Samples s;
    return s;
}

void BM_Decode(benchmark::State& state)
{
    const auto& [format, file] = samples().files[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(format);
    for (auto _ : state) {
        ofImage image;
        // Without a texture the load needs no GL, which is why this benchmark opens no window and
        // measures decoding alone.
        image.setUseTexture(false);
        if (image.loadImage(file.string(), false) != OF_LOAD_OK)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.getPixels());
    }
    // The rate is per byte of the file, so a strongly compressed format shows a lower figure for
    // the same 512x512 pixels; compare formats by time.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_Decode)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_DecodeAndUpload(benchmark::State& state)
{
    window();
    const auto& [format, file] = samples().files[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(format);
    for (auto _ : state) {
        // The texture stays enabled here, so the time over BM_Decode is mainly the upload. The
        // image is destroyed within the iteration, and that is timed too.
        ofImage image;
        if (image.loadImage(file.string(), true) != OF_LOAD_OK)
            state.SkipWithError("load failed");
        glFinish();
    }
}
BENCHMARK(BM_DecodeAndUpload)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_Upload(benchmark::State& state)
{
    window();
    // This setting lives outside the texture, so it must be made before allocate() and holds for
    // whatever is allocated afterwards.
    ofSetTexturePowerOfTwo(state.range(0) != 0);
    // Neither side is a power of two (the next one up is 512 for both), so the two arguments
    // really ask for different things.
    const int w = 500;
    const int h = 300;
    // 500 * 300 * 4 = 600000 bytes of one constant value, filled once so that the loop times only
    // texture work.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 0x80);
    for (auto _ : state) {
        ofTexture texture;
        if (texture.allocate(w, h, GL_RGBA) != OF_LOAD_OK)
            state.SkipWithError("allocation failed");
        texture.loadData(pixels.data(), w, h, GL_RGBA);
        glFinish();
    }
    // Put back to false so that benchmarks running later do not inherit the argument of this one.
    ofSetTexturePowerOfTwo(false);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size()));
}
BENCHMARK(BM_Upload)->Arg(0)->Arg(1)->ArgName("power_of_two")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
