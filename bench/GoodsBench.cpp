// The goods registry: one frame's tick of every good (goal: under 10 µs, no allocation),
// and loading the shipped goods files with 200 packs in the configuration (goal: under
// 10 ms). Files are served by the in-memory test device.
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "support/FakeDevice.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<long> g_allocations{0};

struct World {
    World()
    {
        device = &testsupport::FakeDevice::install();
        device->addFilesFrom(VY_RESOURCES_DIR "/shop", "shop");
        Application::setInstance(&application);
        application.setDocumentsFolder("docs");
        application.createConfig();
        registerGoodsTypes();
        // Every hint used up: each frame the hints check their waits.
        for (const char* key : {"initgame_params_hint1", "initgame_params_hint2", "initgame_params_hint3"})
            application.getConfig()->setULong(key, 0);
        for (int i = 0; i < 200; ++i)
            application.getConfig()->setString(
                "bonus_pack_bench_" + std::to_string(i),
                "{\"name\":\"bench_" + std::to_string(i) + "\",\"day\":" + std::to_string(i % 5 + 1) +
                    ",\"chance\":3,\"items\":[{\"name\":\"mana\",\"amount\":50},{\"name\":\"hint1\",\"amount\":2}]}");
    }

    testsupport::FakeDevice* device = nullptr;
    Application application;
};

World& world()
{
    static World made;
    return made;
}

void BM_GoodsFrameUpdate(benchmark::State& state)
{
    World& w = world();
    CommodityManager manager;
    CommodityManager::setInstance(&manager);
    manager.loadAll("shop");
    manager.update(); // the waits start
    const long before = g_allocations.load();
    for (auto _ : state)
        manager.update();
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    CommodityManager::setInstance(nullptr);
    (void)w;
}
BENCHMARK(BM_GoodsFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_GoodsLoadWith200Packs(benchmark::State& state)
{
    world();
    std::size_t packs = 0;
    for (auto _ : state) {
        CommodityManager manager;
        CommodityManager::setInstance(&manager);
        manager.loadAll("shop");
        packs = manager.bonusPacks().size();
        benchmark::DoNotOptimize(packs);
        CommodityManager::setInstance(nullptr);
    }
    state.counters["packs"] = static_cast<double>(packs);
}
BENCHMARK(BM_GoodsLoadWith200Packs)->Unit(benchmark::kMillisecond);

} // namespace

// Counting replacements of the global allocation functions; malloc and free pair up.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

BENCHMARK_MAIN();
