// The main menu's banner widget in frames where no banner picture is ready: the one banner's
// file is missing. Reports the time of a frame and how often the disk is asked per second of
// play (the widget asks again once a second, not every frame).
#include "core/device/Device.h"
#include "online/FeaturedImage.h"
#include "render/GlContextProvider.h"
#include "render/image/ImageManager.h"
#include "support/FakeDevice.h"
#include "support/ScopedPictureImages.h"

#include <benchmark/benchmark.h>

namespace {

// A device on which no picture file exists; it counts the lookups.
class MissingPictures : public testsupport::FakeDevice {
public:
    bool loadImageData(const std::string&, bool, ScalingImage*) override
    {
        ++lookups;
        return true;
    }
    long lookups = 0;
};

void BM_MainMenuFrameWithoutAReadyPicture(benchmark::State& state)
{
    auto* device = new MissingPictures();
    Device::setInstance(device);
    ImageManager images(nullptr, false);
    images.setDirectory({"set", 1.0f}, 0);
    testsupport::ScopedPictureImages pictures(&images);
    FeaturedManager::Sources sources;
    sources.cachePath = [](const std::string& name) { return "/cache/" + name; };
    sources.imageSetPath = [](const std::string& name) { return "/set/" + name; };
    sources.now = [] { return std::int64_t{1'700'000'000}; };
    sources.contentScale = [] { return 1.0f; };
    FeaturedManager manager(*device, sources);
    FeaturedImage widget("featured");
    widget.setManager(&manager);
    widget.onShow();
    const ZTime frame = ZTime::fromMilliseconds(1000.0 / 60.0);
    long frames = 0;
    for (auto _ : state) {
        // Each new list brings the banner back, as a downloaded picture would.
        if (frames % 60 == 0)
            manager.parse(R"(<Banners><banner id="a" image="missing.png"/></Banners>)", false);
        widget.update(frame);
        ++frames;
    }
    state.counters["lookups_per_60_frames"] = frames > 0 ? 60.0 * static_cast<double>(device->lookups) / frames : 0.0;
    Device::setInstance(nullptr);
}
BENCHMARK(BM_MainMenuFrameWithoutAReadyPicture);

} // namespace

BENCHMARK_MAIN();
