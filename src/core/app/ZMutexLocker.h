#pragma once

#include "core/app/ZMutex.h"

// Holds a ZMutex for the locker's scope.
class ZMutexLocker {
public:
    explicit ZMutexLocker(ZMutex& mutex) : m_mutex(&mutex) { m_mutex->lock(); }
    ~ZMutexLocker() { m_mutex->unlock(); }
    ZMutexLocker(const ZMutexLocker&) = delete;
    ZMutexLocker& operator=(const ZMutexLocker&) = delete;

private:
    ZMutex* m_mutex;
};
