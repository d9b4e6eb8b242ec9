#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Work that outside services' completions hand to the main thread: they may come on threads of
// their own, and nothing of the game may be touched there. The frame loop runs what is queued.
class MainThreadTasks {
public:
    // The one queue; the thread that first asks for it is the main thread.
    static MainThreadTasks& instance();

    // Queued for the next run, also from the main thread: a completion never runs inside the
    // call that started its work. Any thread.
    void post(std::function<void()> task);
    // Runs every queued task, including those they queue; main thread only. Returns how many ran.
    int run();
    bool onMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    std::size_t pending();

private:
    MainThreadTasks() = default;

    std::thread::id m_mainThread = std::this_thread::get_id();
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
};
