#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class GlContextProvider;
class ImageManager;

// The background loader of the image manager: takes the newest queued request first,
// decodes it and makes its texture in a GL context shared with the main one.
class ImageLoaderThread {
public:
    struct Request {
        std::string name;
        bool keepPixels = false;
        bool byPath = false;
        int tag = 0; // carried, not used
    };

    // context may be null: the pictures are then decoded here and their textures made
    // by the main thread when first asked for.
    ImageLoaderThread(ImageManager& owner, std::unique_ptr<GlContextProvider> context);
    ~ImageLoaderThread();
    ImageLoaderThread(const ImageLoaderThread&) = delete;
    ImageLoaderThread& operator=(const ImageLoaderThread&) = delete;

    void startThread();
    bool isThreadRunning() const { return m_running; }
    // Clears the running flag; the thread ends after its current request.
    void stopThread();
    void waitForThread(bool stop);

    void addRequest(Request request);
    std::size_t pendingRequests() const;
    // Takes the newest request and loads it; false when the queue was empty.
    bool runOnce();

private:
    void run();

    ImageManager& m_owner;
    std::unique_ptr<GlContextProvider> m_context;
    mutable std::mutex m_queueLock;
    // Wakes the idle thread for a request or a stop.
    std::condition_variable m_wake;
    std::vector<Request> m_queue;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
