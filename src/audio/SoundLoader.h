#pragma once

#include <atomic>
#include <thread>

class SoundInfo;

// Makes the sound object of one entry on a thread of its own, and plays it once when asked.
class SoundLoader {
public:
    // The entry is not owned and must outlive the thread.
    SoundLoader(SoundInfo* entry, bool playWhenLoaded) : m_entry(entry), m_playWhenLoaded(playWhenLoaded) { }
    // Waits for the thread.
    ~SoundLoader();
    SoundLoader(const SoundLoader&) = delete;
    SoundLoader& operator=(const SoundLoader&) = delete;

    // A thread that cannot be started leaves the loader finished, without a sound.
    void startThread();
    void waitForThread();
    bool isFinished() const { return m_finished.load(std::memory_order_acquire); }

private:
    void threadedFunction();

    SoundInfo* m_entry;
    bool m_playWhenLoaded;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
