#include "render/image/ImageLoaderThread.h"

#include "core/text/OfUtils.h"
#include "render/GlContextProvider.h"
#include "render/image/ImageManager.h"

ImageLoaderThread::ImageLoaderThread(ImageManager& owner, std::unique_ptr<GlContextProvider> context)
    : m_owner(owner), m_context(std::move(context))
{
}

ImageLoaderThread::~ImageLoaderThread()
{
    waitForThread(true);
}

void ImageLoaderThread::startThread()
{
    if (m_running || m_thread.joinable())
        return;
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void ImageLoaderThread::stopThread()
{
    m_running = false;
    // Taken so that the flag cannot change between the idle thread's check and its wait.
    {
        std::lock_guard lock(m_queueLock);
    }
    m_wake.notify_all();
}

void ImageLoaderThread::waitForThread(bool stop)
{
    if (stop)
        stopThread();
    if (m_thread.joinable())
        m_thread.join();
}

void ImageLoaderThread::addRequest(Request request)
{
    {
        std::lock_guard lock(m_queueLock);
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
}

std::size_t ImageLoaderThread::pendingRequests() const
{
    std::lock_guard lock(m_queueLock);
    return m_queue.size();
}

bool ImageLoaderThread::runOnce()
{
    Request request;
    {
        std::lock_guard lock(m_queueLock);
        if (m_queue.empty())
            return false;
        // Newest first: the pictures asked for last are wanted soonest.
        request = std::move(m_queue.back());
        m_queue.pop_back();
    }
    m_owner.loadQueued(request.name, request.keepPixels, request.byPath, 0);
    return true;
}

void ImageLoaderThread::run()
{
    const bool hasContext = m_context != nullptr && m_context->makeCurrent();
    if (m_context != nullptr && !hasContext)
        ofLog(OF_ERROR,
              "ImageLoaderThread: the shared GL context cannot be made current; textures are left to the main thread");
    // Woken by each request: a picture asked for at start-up is not left waiting on a poll.
    while (m_running) {
        if (runOnce())
            continue;
        std::unique_lock lock(m_queueLock);
        m_wake.wait(lock, [this] { return !m_queue.empty() || !m_running; });
    }
    if (hasContext)
        m_context->release();
}
