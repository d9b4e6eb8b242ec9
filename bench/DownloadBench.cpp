// A 20 MB download from our server on loopback through the download manager, with the
// application's flush threshold (393216 bytes). The frame's side (`update`, once a "frame" of
// 1 ms here, more often than the game's 60 a second) is timed on its own, by the clock and by
// the main thread's CPU time: goal under 0.5 ms at most, the frame that starts the download
// included (update_max_start_us by the clock, update_max_start_cpu_us by CPU time). The blocks
// are the partial file's writes as the transfer thread tells them; all but the last should be
// the threshold.
#include "online/CocoaDownloadManager.h"
#include "support/FakeDevice.h"
#include "support/GameServer.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kFileBytes = 20 * 1024 * 1024;

class WifiDevice : public testsupport::FakeDevice {
public:
    bool isReachableViaWiFi() override { return true; }
};

// The sizes of the partial file's writes, told on the transfer thread.
class Blocks {
public:
    void add(std::size_t bytes)
    {
        std::lock_guard lock(m_mutex);
        m_sizes.push_back(static_cast<long long>(bytes));
    }
    std::vector<long long> sizes()
    {
        std::lock_guard lock(m_mutex);
        return m_sizes;
    }

private:
    std::mutex m_mutex;
    std::vector<long long> m_sizes;
};

// The main thread's own time, which a busy machine's other work does not add to.
double threadCpuMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

class Finished : public DownloadManagerDelegate {
public:
    void downloadFinished(const std::string&, const std::string&) override { done = true; }
    void downloadFailed(const std::string&, const std::string&) override { done = failed = true; }
    bool done = false;
    bool failed = false;
};

void BM_Download20MB(benchmark::State& state)
{
    testsupport::GameServer server("key");
    server.script("/files/big.bin", {200, std::string(kFileBytes, 'x')});
    double worstUpdate = 0;
    double worstQuiet = 0;
    double worstEnd = 0;
    double worstStart = 0;
    double worstStartCpu = 0;
    double worstCpu = 0;
    double totalUpdate = 0;
    std::vector<double> spent;
    std::size_t frames = 0;
    long long smallestBlock = 0;
    long long largestBlock = 0;
    std::size_t blocks = 0;
    for (auto _ : state) {
        testsupport::TempDir cache;
        WifiDevice device;
        Blocks written;
        CocoaDownloadManager::Environment environment;
        environment.device = &device;
        environment.blockWritten = [&written](std::size_t bytes) { written.add(bytes); };
        environment.cacheFolder = cache.str();
        CocoaDownloadManager manager(std::move(environment));
        manager.setFlushThreshold(CocoaDownloadManager::kApplicationFlushThreshold);
        Finished finished;
        manager.addDownload(server.url("/files/big.bin"), "big.bin", &finished);
        while (!finished.done) {
            const DownloadItem front = manager.queue().front();
            const bool waiting = front.state == DownloadItem::kQueued;
            const double cpuStart = threadCpuMicroseconds();
            const auto start = std::chrono::steady_clock::now();
            manager.update(1.0 / 60.0);
            const double cpu = threadCpuMicroseconds() - cpuStart;
            worstCpu = std::max(worstCpu, cpu);
            const double took =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            worstUpdate = std::max(worstUpdate, took);
            // The frame that hands the download to the transfer thread, those that apply no block
            // and do not end the download, and the last.
            const bool started = waiting && !finished.done && manager.queue().front().state == DownloadItem::kLoading;
            if (started) {
                worstStart = std::max(worstStart, took);
                worstStartCpu = std::max(worstStartCpu, cpu);
            } else if (!finished.done && manager.queue().front().bytesLoaded == front.bytesLoaded)
                worstQuiet = std::max(worstQuiet, took);
            if (finished.done)
                worstEnd = std::max(worstEnd, took);
            totalUpdate += took;
            spent.push_back(took);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (finished.failed) {
            state.SkipWithError("the download failed");
            return;
        }
        const std::vector<long long> sizes = written.sizes();
        blocks += sizes.size();
        if (sizes.size() > 1) {
            const auto [low, high] = std::minmax_element(sizes.begin(), sizes.end() - 1);
            smallestBlock = smallestBlock == 0 ? *low : std::min(smallestBlock, *low);
            largestBlock = std::max(largestBlock, *high);
        }
    }
    std::sort(spent.begin(), spent.end());
    state.counters["update_max_us"] = worstUpdate;
    state.counters["update_max_quiet_us"] = worstQuiet;
    state.counters["update_max_end_us"] = worstEnd;
    state.counters["update_max_start_us"] = worstStart;
    state.counters["update_max_start_cpu_us"] = worstStartCpu;
    state.counters["update_max_cpu_us"] = worstCpu;
    state.counters["update_p99_us"] = spent.empty() ? 0 : spent[spent.size() * 99 / 100];
    state.counters["update_mean_us"] = frames > 0 ? totalUpdate / static_cast<double>(frames) : 0;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["blocks"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
    state.counters["block_min"] = static_cast<double>(smallestBlock);
    state.counters["block_max"] = static_cast<double>(largestBlock);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_Download20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
