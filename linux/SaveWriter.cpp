#include "linux/SaveWriter.h"

#include "core/text/OfUtils.h"
#include "core/time/Clock.h"

#include <algorithm>
#include <pthread.h>

namespace host {

namespace {

bool holdsPath(const std::vector<SaveWriter::File>& files, const std::string& path)
{
    return std::any_of(files.begin(), files.end(), [&](const SaveWriter::File& file) { return file.path == path; });
}

bool sharesPath(const std::vector<SaveWriter::File>& a, const std::vector<SaveWriter::File>& b)
{
    return std::any_of(a.begin(), a.end(), [&](const SaveWriter::File& file) { return holdsPath(b, file.path); });
}

// The older files join the newer ones, in front of them (the order they were asked in);
// where both have a file, the newer data stays.
void addOlder(std::vector<SaveWriter::File>& newer, std::vector<SaveWriter::File>&& older)
{
    std::vector<SaveWriter::File> joined;
    for (SaveWriter::File& file : older) {
        if (!holdsPath(newer, file.path))
            joined.push_back(std::move(file));
    }
    for (SaveWriter::File& file : newer)
        joined.push_back(std::move(file));
    newer = std::move(joined);
}

} // namespace

SaveWriter::SaveWriter(WriteFunction write, std::chrono::milliseconds retryDelay, GroupWriteFunction writeGroup,
                       std::chrono::milliseconds maxHold)
    : m_write(std::move(write)), m_writeGroup(std::move(writeGroup)), m_retryDelay(retryDelay), m_maxHold(maxHold)
{
    m_thread = std::thread([this] { run(); });
    ::pthread_setname_np(m_thread.native_handle(), kThreadName);
}

SaveWriter::~SaveWriter()
{
    {
        std::lock_guard lock(m_lock);
        releaseOverdueLocked();
        releaseHeldLocked();
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SaveWriter::setFateListener(FateListener listener)
{
    std::lock_guard lock(m_lock);
    m_listener = std::move(listener);
}

void SaveWriter::absorbOverlapping(Job& job)
{
    // A job taken in may bring files that overlap further ones: repeat until none is left.
    bool took = true;
    while (took) {
        took = false;
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            if (sharesPath(it->files, job.files)) {
                addOlder(job.files, std::move(it->files));
                it = m_queue.erase(it);
                took = true;
            } else
                ++it;
        }
        for (auto it = m_retries.begin(); it != m_retries.end();) {
            if (sharesPath(it->job.files, job.files)) {
                addOlder(job.files, std::move(it->job.files));
                it = m_retries.erase(it);
                took = true;
            } else
                ++it;
        }
    }
}

void SaveWriter::write(const std::string& path, std::string data)
{
    auto shared = std::make_shared<const std::string>(std::move(data));
    {
        std::lock_guard lock(m_lock);
        releaseOverdueLocked();
        Job job;
        job.files.push_back({path, shared});
        absorbOverlapping(job);
        m_latest[path] = std::move(shared);
        if (m_holdDepth > 0) {
            const bool first = !m_held;
            if (m_held)
                addOlder(job.files, std::move(m_held->files));
            else {
                m_heldSince = Clock::steadyMillis();
                m_newHold = true;
            }
            m_held = std::move(job);
            if (!first)
                return; // nothing new for the thread
        } else
            m_queue.push_back(std::move(job));
    }
    m_wake.notify_one(); // a new held group: the thread keeps its time
}

void SaveWriter::hold()
{
    std::lock_guard lock(m_lock);
    ++m_holdDepth;
}

void SaveWriter::release()
{
    {
        std::lock_guard lock(m_lock);
        if (m_holdDepth == 0 || --m_holdDepth > 0)
            return;
        releaseOverdueLocked();
        releaseHeldLocked();
    }
    m_wake.notify_one();
}

void SaveWriter::releaseOverdueLocked()
{
    if (!m_held || Clock::steadyMillis() - m_heldSince < m_maxHold.count())
        return;
    ofLog(OF_WARNING, "A group of saves was held for %lld ms; it is written as it stands.",
          static_cast<long long>(m_maxHold.count()));
    releaseHeldLocked();
}

void SaveWriter::releaseHeldLocked()
{
    if (!m_held)
        return;
    Job job = std::move(*m_held);
    m_held.reset();
    absorbOverlapping(job);
    m_queue.push_back(std::move(job));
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

SaveWriter::Fate SaveWriter::fate(const std::string& path) const
{
    std::lock_guard lock(m_lock);
    if (m_failed.contains(path))
        return Fate::Failed;
    return m_latest.contains(path) ? Fate::Waiting : Fate::Landed;
}

void SaveWriter::flush()
{
    std::unique_lock lock(m_lock);
    releaseOverdueLocked();
    releaseHeldLocked();
    m_wake.notify_one();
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

void SaveWriter::tell(const std::string& path, bool landed)
{
    if (m_listener)
        m_listener(path, landed);
}

bool SaveWriter::writeJob(const Job& job)
{
    if (job.files.size() > 1 && m_writeGroup)
        return m_writeGroup(job.files);
    bool written = true;
    for (const File& file : job.files)
        written = m_write(file.path, *file.data) && written;
    return written;
}

void SaveWriter::runJob(std::unique_lock<std::mutex>& lock, Job job, bool lastTry)
{
    m_busy = true;
    lock.unlock();
    const bool written = writeJob(job);
    lock.lock();
    Job left; // the files of a failed job whose data is still the latest
    for (const File& file : job.files) {
        const auto latest = m_latest.find(file.path);
        const bool current = latest != m_latest.end() && latest->second == file.data;
        if (written && current) {
            m_latest.erase(latest);
            if (m_failed.erase(file.path) > 0) {
                ofLog(OF_NOTICE, "Save file %s is written now.", file.path.c_str());
                tell(file.path, true);
            }
        } else if (!written && current)
            left.files.push_back(file);
    }
    if (!left.files.empty() && lastTry) {
        for (const File& file : left.files) {
            ofLog(OF_ERROR, "Save file %s could not be written at exit; the previous save stays.", file.path.c_str());
            m_latest.erase(file.path);
        }
    } else if (!left.files.empty()) {
        for (const File& file : left.files) {
            // Logged once: a disk that stays full would fill the log otherwise.
            if (!m_failed.insert(file.path).second)
                continue;
            ofLog(OF_ERROR,
                  "Save file %s could not be written; the previous save stays, and the new one is kept "
                  "to be written again.",
                  file.path.c_str());
            tell(file.path, false);
        }
        // Files of the job that were asked again meanwhile wait in a newer job: the rest of the
        // job goes with it, so the files of one moment still land together.
        Job* newer = m_held && sharesPath(m_held->files, job.files) ? &*m_held : nullptr;
        for (auto it = m_queue.rbegin(); newer == nullptr && it != m_queue.rend(); ++it) {
            if (sharesPath(it->files, job.files))
                newer = &*it;
        }
        if (newer != nullptr)
            addOlder(newer->files, std::move(left.files));
        else
            m_retries.push_back({std::move(left), std::chrono::steady_clock::now() + m_retryDelay});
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
        const auto ready = [this] { return m_stop || !m_queue.empty() || m_newHold; };
        std::optional<TimePoint> due;
        if (!m_retries.empty())
            due = m_retries.front().due;
        if (m_held) {
            // Looked at again once the rest of its time would have passed in real time; on
            // the game's clock it may not have yet (a headless frame often takes longer than
            // its 1/60 s), and then the thread waits again. At most a whole hold at a time,
            // should the game's clock have been set back.
            const std::int64_t left =
                std::clamp<std::int64_t>(m_heldSince + m_maxHold.count() - Clock::steadyMillis(), 0, m_maxHold.count());
            const TimePoint look = std::chrono::steady_clock::now() + std::chrono::milliseconds(left);
            if (!due || look < *due)
                due = look;
        }
        if (due)
            m_wake.wait_until(lock, *due, ready);
        else
            m_wake.wait(lock, ready);
        m_newHold = false;
        releaseOverdueLocked();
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
