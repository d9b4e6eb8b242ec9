#pragma once

#include <mutex>

// The lock of shared queues and caches. Not recursive: locking it twice from one
// thread blocks.
class ZMutex {
public:
    ZMutex() = default;
    ZMutex(const ZMutex&) = delete;
    ZMutex& operator=(const ZMutex&) = delete;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    // True when the mutex was free and is now owned.
    bool tryLock() { return m_mutex.try_lock(); }

private:
    std::mutex m_mutex;
};
