// The promotion manager (goal: under 20 ms each): a server answer of 200 promos applied with
// six placements' operators reloading (the cache file written, every file looked for, the
// content folder walked), and the clean-up walk alone over 1,000 kept files. On the host's
// files in a temporary folder. And a main-menu frame of the promo widget while its picture is
// missing (goal: under 5 us a frame; the files are looked for once a second, not every frame).
#include "core/time/Clock.h"
#include "linux/HostDevice.h"
#include "promo/MainMenuPromoWidget.h"
#include "promo/PromoManager.h"
#include "promo/PromoOperator.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The list is used twice: World builds one placement per entry, and answer() picks a type with i %
// 6. That 6 has to stay equal to the number of entries, since a shorter list would be read past
// its end.
const char* const kTypes[] = {"main_menu",      "episodes_all",       "fullscreen",
                              "reactionresult", "install_game_offer", "artefact"};

class Placement : public PromoOperator {
public:
    // The names "image" and "body" are those of the content items that answer() writes into each
    // promo.
    Placement(PromoManager& manager, const std::string& type) : PromoOperator(manager, {type}, {"image"}, {"body"}) { }

protected:
    bool isReady(const PromoEntry& entry) override { return entry.file("image") != nullptr; }
};

// Types and priorities cycle with the index: i = 7 gives id 8, type "episodes_all", vertical
// priority 1, horizontal priority 2 and file p7.png. As 3 divides 6, promos of one type share one
// vertical priority and differ only in the horizontal one. Of 200 promos the first two types get
// 34 each, the other four 33.
std::string answer(int promos)
{
    std::string text = "{\"promo\":[";
    for (int i = 0; i < promos; ++i) {
        text += i == 0 ? "" : ",";
        text += "{\"id\":" + std::to_string(i + 1) + ",\"promo_type\":\"" + kTypes[i % 6] +
                "\",\"vertical_priority\":" + std::to_string(i % 3) +
                ",\"horizontal_priority\":" + std::to_string(i % 5) +
                ",\"content\":[{\"type\":\"file\",\"name\":\"image\",\"path\":"
                "\"http://promo.invalid/\",\"filename\":\"p" +
                std::to_string(i) +
                ".png\",\"version\":2},"
                "{\"type\":\"text\",\"name\":\"body\",\"text\":\"Try it\"},{\"type\":\"url\",\"name\":"
                "\"promo_link\",\"url\":\"http://promo.invalid/g" +
                std::to_string(i) + "\",\"platform\":\"LINUX\"}]}";
    }
    return text + "]}";
}

struct World {
    World()
    {
        host::HostDevice::install({dir.str() + "/res", dir.str() + "/docs", dir.str() + "/cache"});
        PromoManager::Context context;
        context.cacheFolder = dir.str() + "/cache";
        context.resourceFolder = dir.str() + "/res";
        // Replaces the network: the file is written at once, with three bytes of content. The
        // lambda keeps this World's address, so a World must stay where it was built.
        context.download = [this](const std::string&, const std::string& localPath) {
            testsupport::writeFileBytes(fs::path(dir.str() + "/cache") / localPath, "png");
        };
        manager = std::make_unique<PromoManager>(context);
        for (const char* type : kTypes)
            placements.push_back(std::make_unique<Placement>(*manager, type));
        text = answer(200);
        manager->setAnswer(text, false); // the files exist from here on
    }

    // Declared first and so destroyed last, after the manager and the placements that were given
    // paths inside it.
    testsupport::TempDir dir;
    std::unique_ptr<PromoManager> manager;
    // Declared after the manager so that the placements, built with a reference to it, are
    // destroyed before it.
    std::vector<std::unique_ptr<Placement>> placements;
    std::string text;
};

void BM_PromoAnswer200SixOperators(benchmark::State& state)
{
    // Built before the loop, so the first answer and its downloads stay out of the measured time.
    World world;
    for (auto _ : state)
        world.manager->setAnswer(world.text, true);
    state.counters["promos"] = static_cast<double>(world.manager->getPromos("").size());
    state.counters["main_menu_entries"] = static_cast<double>(world.placements.front()->getEntries().size());
}
BENCHMARK(BM_PromoAnswer200SixOperators)->Unit(benchmark::kMillisecond);

void BM_PromoCleanup1000Files(benchmark::State& state)
{
    World world;
    const std::string cache = world.dir.str() + "/cache/";
    std::vector<std::string> keep;
    for (int i = 0; i < 1000; ++i) {
        // Ten files share an id: i = 0 to 9 go to id 1, i = 990 to 999 to id 100.
        const std::string path = cache + PromoManager::contentPath(i / 10 + 1, 1, "f" + std::to_string(i) + ".png");
        testsupport::writeFileBytes(path, "png");
        keep.push_back(path);
    }
    // The list names just these 1,000 files, not the ones downloaded for the answer in World's
    // constructor.
    for (auto _ : state)
        world.manager->removeStaleContent(keep);
    // Counted from the disk after timing, folders left out, to show what the clean-up really kept.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(cache + PromoManager::kContentFolder))
        files += entry.is_regular_file() ? 1 : 0;
    state.counters["files_left"] = static_cast<double>(files);
}
BENCHMARK(BM_PromoCleanup1000Files)->Unit(benchmark::kMillisecond);

// The shipped answer's one main-menu promo, with neither its download nor a shipped copy.
void BM_MainMenuPromoFrameWithoutAReadyPicture(benchmark::State& state)
{
    testsupport::TempDir dir;
    host::HostDevice::install({dir.str() + "/res", dir.str() + "/docs", dir.str() + "/cache"});
    ManualClock clock;
    long lookups = 0;
    PromoManager::Context context;
    context.cacheFolder = dir.str() + "/cache";
    context.resourceFolder = dir.str() + "/res";
    // Returning null each time keeps the picture missing, so the widget never leaves the case
    // being measured.
    context.loadImage = [&lookups](const std::string&) -> ScalingImage* {
        ++lookups;
        return nullptr;
    };
    // The widget is given only a name, so the shared manager and its answer are put in place
    // before it is built.
    PromoManager::setInstance(std::make_unique<PromoManager>(context));
    PromoManager::instance()->setAnswer(
        R"({"promo":[{"id":101,"promo_type":"main_menu","content":[{"type":"file","name":"main_menu_promo_image",)"
        R"("path":"http://promo.invalid/","filename":"moth.png","version":1}]}]})",
        false);
    MainMenuPromoWidget widget("promo");
    widget.onShow();
    const ZTime frame = ZTime::fromMilliseconds(1000.0 / 60.0);
    long frames = 0;
    for (auto _ : state) {
        // Whole milliseconds that average a 60 Hz frame: 17 + 17 + 16 = 50 ms for three frames, so
        // 60 frames advance the clock by exactly one second.
        clock.advance(frames % 3 == 2 ? 16 : 17);
        widget.update(frame);
        ++frames;
    }
    // Lookups per simulated second: 10 lookups in 600 frames give 1.0. Lookups made before the
    // first timed frame count too, so a very short run shows a higher figure.
    state.counters["lookups_per_60_frames"] = frames > 0 ? 60.0 * static_cast<double>(lookups) / frames : 0.0;
    state.counters["state"] = widget.getState();
    widget.onHide();
    // The manager's loadImage refers to the local lookup counter, so the shared instance is
    // dropped before this function returns.
    PromoManager::setInstance(nullptr);
}
BENCHMARK(BM_MainMenuPromoFrameWithoutAReadyPicture);

} // namespace

BENCHMARK_MAIN();
