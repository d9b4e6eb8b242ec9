/*
 * Holds a mutex-guarded queue that any thread may fill and the main thread drains in posting
 * order.
 */
#include "social/MainThreadTasks.h"

#include "core/text/OfUtils.h"

MainThreadTasks& MainThreadTasks::instance()
{
    static MainThreadTasks tasks;
    return tasks;
}

void MainThreadTasks::post(std::function<void()> task)
{
    // An empty function is dropped here, because calling it in run() would throw.
    if (!task)
        return;
    std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

int MainThreadTasks::run()
{
    if (!onMainThread()) {
        ofLog(OF_ERROR, "MainThreadTasks::run called off the main thread; nothing runs");
        return 0;
    }
    int count = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                return count;
            // The task is moved out and the lock released before it runs, so a task may itself
            // call post() without deadlocking on the non-recursive mutex.
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        ++count;
    }
}

std::size_t MainThreadTasks::pending()
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}
