#include "linux/SaveWriter.h"

#include "core/text/OfUtils.h"

#include <algorithm>
#include <pthread.h>

namespace host {

SaveWriter::SaveWriter(WriteFunction write) : m_write(std::move(write))
{
    m_thread = std::thread([this] { run(); });
    ::pthread_setname_np(m_thread.native_handle(), kThreadName);
}

SaveWriter::~SaveWriter()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SaveWriter::write(const std::string& path, std::string data)
{
    auto shared = std::make_shared<const std::string>(std::move(data));
    {
        std::lock_guard lock(m_lock);
        const auto waiting =
            std::find_if(m_queue.begin(), m_queue.end(), [&](const Job& job) { return job.path == path; });
        if (waiting != m_queue.end())
            m_queue.erase(waiting);
        m_queue.push_back({path, shared});
        m_latest[path] = std::move(shared);
    }
    m_wake.notify_one();
}

bool SaveWriter::pending(const std::string& path, std::string& out) const
{
    Data data;
    {
        std::lock_guard lock(m_lock);
        const auto found = m_latest.find(path);
        if (found == m_latest.end())
            return false;
        data = found->second;
    }
    out = *data;
    return true;
}

void SaveWriter::flush()
{
    std::unique_lock lock(m_lock);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

std::uint64_t SaveWriter::writesDone() const
{
    std::lock_guard lock(m_lock);
    return m_done;
}

void SaveWriter::run()
{
    std::unique_lock lock(m_lock);
    while (true) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping with nothing left
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        if (!m_write(job.path, *job.data))
            ofLog(OF_ERROR, "Save file %s could not be written; the previous save stays.", job.path.c_str());
        lock.lock();
        const auto latest = m_latest.find(job.path);
        if (latest != m_latest.end() && latest->second == job.data)
            m_latest.erase(latest);
        m_busy = false;
        ++m_done;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

} // namespace host
