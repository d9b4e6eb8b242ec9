// Loads the module (its path the only argument) and starts threads that touch its thread-local
// block until one block lands 16 bytes past a page boundary; that thread stays alive, and the
// program exits, so the leak check at exit scans that block. Says whether one landed there.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

std::mutex g_lock;
std::condition_variable g_wake;
enum class State { Running, Elsewhere, Found } g_state = State::Running;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
        return 2;
    }
    void* module = ::dlopen(argv[1], RTLD_NOW);
    if (module == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    using Address = void* (*)();
    const auto address = reinterpret_cast<Address>(::dlsym(module, "dynamicTlsAddress"));
    if (address == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    for (int tries = 1; tries <= 20000; ++tries) {
        {
            std::lock_guard lock(g_lock);
            g_state = State::Running;
        }
        std::thread thread([address] {
            const auto at = reinterpret_cast<std::uintptr_t>(address());
            std::unique_lock lock(g_lock);
            g_state = at % 4096 == 16 ? State::Found : State::Elsewhere;
            const bool found = g_state == State::Found;
            g_wake.notify_all();
            lock.unlock();
            // Alive at exit, waiting on nothing that exit destroys.
            while (found)
                ::pause();
        });
        std::unique_lock lock(g_lock);
        g_wake.wait(lock, [] { return g_state != State::Running; });
        if (g_state == State::Found) {
            std::printf("a thread-local block 16 bytes past a page, thread %d\n", tries);
            std::fflush(stdout);
            thread.detach();
            return 0;
        }
        lock.unlock();
        thread.join();
    }
    std::printf("no thread-local block landed 16 bytes past a page\n");
    return 0;
}
