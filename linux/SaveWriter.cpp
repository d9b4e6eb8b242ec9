#include "linux/SaveWriter.h"

#include "core/text/OfUtils.h"

#include <algorithm>
#include <pthread.h>

namespace host {

SaveWriter::SaveWriter(WriteFunction write, std::chrono::milliseconds retryDelay)
    : m_write(std::move(write)), m_retryDelay(retryDelay)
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
        std::erase_if(m_retries, [&](const Retry& retry) { return retry.job.path == path; });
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

std::size_t SaveWriter::failedWrites() const
{
    std::lock_guard lock(m_lock);
    return m_retries.size();
}

void SaveWriter::requeueDueRetries(TimePoint now)
{
    while (!m_retries.empty() && m_retries.front().due <= now) {
        m_queue.push_back(std::move(m_retries.front().job));
        m_retries.pop_front();
    }
}

void SaveWriter::runJob(std::unique_lock<std::mutex>& lock, Job job, bool lastTry)
{
    m_busy = true;
    lock.unlock();
    const bool written = m_write(job.path, *job.data);
    lock.lock();
    const auto latest = m_latest.find(job.path);
    const bool current = latest != m_latest.end() && latest->second == job.data;
    if (written) {
        if (current)
            m_latest.erase(latest);
        if (job.retried)
            ofLog(OF_NOTICE, "Save file %s is written now.", job.path.c_str());
    } else if (current && !lastTry) {
        // Logged once: a disk that stays full would fill the log otherwise.
        if (!job.retried)
            ofLog(OF_ERROR,
                  "Save file %s could not be written; the previous save stays, and the new one is kept "
                  "to be written again.",
                  job.path.c_str());
        job.retried = true;
        m_retries.push_back({std::move(job), std::chrono::steady_clock::now() + m_retryDelay});
    } else if (current) {
        ofLog(OF_ERROR, "Save file %s could not be written at exit; the previous save stays.", job.path.c_str());
        m_latest.erase(latest);
    }
    m_busy = false;
    ++m_done;
    if (m_queue.empty())
        m_idle.notify_all();
}

void SaveWriter::run()
{
    std::unique_lock lock(m_lock);
    while (true) {
        const auto ready = [this] { return m_stop || !m_queue.empty(); };
        if (m_retries.empty())
            m_wake.wait(lock, ready);
        else
            m_wake.wait_until(lock, m_retries.front().due, ready);
        requeueDueRetries(std::chrono::steady_clock::now());
        if (m_queue.empty() && m_stop) {
            // One last try for what failed before, then nothing is left to wait for.
            std::deque<Retry> last;
            last.swap(m_retries);
            for (Retry& retry : last)
                runJob(lock, std::move(retry.job), true);
            return;
        }
        if (m_queue.empty())
            continue;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        runJob(lock, std::move(job), false);
    }
}

} // namespace host
