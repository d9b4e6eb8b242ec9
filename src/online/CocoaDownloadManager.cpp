/*
 * Keeps a queue of downloads that outlives the run and lets a worker thread fetch its front item.
 * New items, a return of Wi-Fi and the end of a transfer lead to processQueue, which discards
 * ended items and starts the front one when the network is reachable. The transfer reports back
 * through events; update applies them to the item, tells the delegates and moves the queue on.
 * Changes are saved to the queue file, and those made within one frame are merged into a single
 * write. The active item points into the queue, so a transfer has to be let go before its item is
 * freed.
 */
#include "online/CocoaDownloadManager.h"

#include "core/app/ZMutexLocker.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "online/DownloadQueueFile.h"
#include "online/DownloadReachability.h"
#include "online/DownloadTransfer.h"
#include "online/DownloadWorker.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <utility>

namespace {

// The static is made on first use and owns the manager, so one still registered when the program
// exits is destroyed then and saves its queue.
std::unique_ptr<CocoaDownloadManager>& registered()
{
    static std::unique_ptr<CocoaDownloadManager> manager;
    return manager;
}

// Paths are built by plain concatenation, so the folder must end in a slash: "/data/cache" becomes
// "/data/cache/". An empty folder stays empty instead of turning into the file system's root.
std::string folderPath(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

// The reachability check keeps its own copy of the device pointer, read from m_environment, which
// therefore has to stay declared before m_reachability.
CocoaDownloadManager::CocoaDownloadManager(Environment environment)
    : m_environment(std::move(environment)),
      m_reachability(std::make_unique<DownloadReachability>(
          [device = m_environment.device] { return device != nullptr && device->isReachableViaWiFi(); })),
      m_worker(std::make_unique<DownloadWorker>())
{
    m_environment.cacheFolder = folderPath(m_environment.cacheFolder);
    if (!m_environment.freeSpace)
        m_environment.freeSpace = &CocoaDownloadManager::fileSystemFreeSpace;
    // Comes last because init reads the queue file, whose path needs the folder with its slash.
    init(kDefaultFlushThreshold);
}

CocoaDownloadManager::~CocoaDownloadManager()
{
    // Set before anything else: applying the last events calls processQueue and tellDelegates, and
    // both return at once while this is set.
    m_closing = true;
    // A transfer that waits for the thread is dropped untouched; the running one is paused and
    // reports the bytes it wrote.
    m_worker.reset();
    if (m_transfer) {
        // The worker is gone by now, so these are the transfer's last reports, among them the byte
        // count that a later run resumes from.
        applyEvents(true);
        ZMutexLocker lock(m_queueLock);
        // processQueue normally removes ended items but does nothing while closing. Without this
        // step a finished or failed download would be written to the queue file again.
        std::erase_if(m_queue, [](const std::unique_ptr<DownloadItem>& item) {
            return item->state == DownloadItem::kFinished || item->state == DownloadItem::kFailed;
        });
    }
    saveQueue();
}

CocoaDownloadManager* CocoaDownloadManager::instance()
{
    return registered().get();
}

void CocoaDownloadManager::setInstance(std::unique_ptr<CocoaDownloadManager> manager)
{
    // The old one goes first: its transfer writes the queue file that a new one would read.
    registered().reset();
    registered() = std::move(manager);
}

void CocoaDownloadManager::init(std::uint32_t threshold)
{
    m_flushThreshold = threshold;
    // Without a readable and well-formed queue file the manager starts with an empty queue and
    // writes that out at once.
    if (!loadQueue()) {
        {
            ZMutexLocker lock(m_queueLock);
            m_queue.clear();
        }
        saveQueue();
    }
    // The first look at reachability, as the platform's monitor gives on its start; its
    // answer starts the queue.
    m_reachability->request();
}

void CocoaDownloadManager::setFlushThreshold(std::uint32_t bytes)
{
    // Zero is raised to 1. A running transfer gets the new value right away, later ones receive it
    // in startConnection.
    m_flushThreshold = bytes > 0 ? bytes : 1;
    if (m_transfer)
        m_transfer->setFlushThreshold(m_flushThreshold);
}

bool CocoaDownloadManager::hasPending()
{
    ZMutexLocker lock(m_queueLock);
    return !m_queue.empty();
}

bool CocoaDownloadManager::awaitingAnswers()
{
    if (m_reachability->looking())
        return true;
    ZMutexLocker lock(m_activeLock);
    return m_transfer && !m_transfer->isDone();
}

void CocoaDownloadManager::resume()
{
    if (hasPending())
        processQueue();
}

bool CocoaDownloadManager::addDownload(const std::string& url, const std::string& savePath,
                                       DownloadManagerDelegate* delegate)
{
    auto item = std::make_unique<DownloadItem>(DownloadItem::make(url, savePath));
    // Attached before the item is queued, so the delegate is in place when processQueue starts the
    // download. If the item is refused, the delegate goes with it; a caller who wants to follow a
    // download already queued has to use addDelegate.
    item->addDelegate(delegate);
    if (!enqueue(std::move(item))) {
        ofLog(OF_WARNING,
              "Download of \"%s\" into \"%s\" refused: no file name inside the cache folder, or queued already.",
              url.c_str(), savePath.c_str());
        return false;
    }
    saveQueue();
    processQueue();
    return true;
}

// Finds the item by its full path, cache folder included, and returns its state, or 0 when no item
// in the queue ends up there.
int CocoaDownloadManager::addDelegate(const std::string& finalPath, DownloadManagerDelegate* delegate)
{
    ZMutexLocker lock(m_queueLock);
    for (const std::unique_ptr<DownloadItem>& item : m_queue) {
        if (this->finalPath(*item) == finalPath) {
            item->addDelegate(delegate);
            return item->state;
        }
    }
    return 0;
}

void CocoaDownloadManager::removeDelegate(DownloadManagerDelegate* delegate)
{
    // The delegate is taken off every item, since one object may follow several downloads.
    // Delegates are held as plain pointers, so an object has to be removed here before it is
    // destroyed.
    ZMutexLocker lock(m_queueLock);
    for (const std::unique_ptr<DownloadItem>& item : m_queue)
        std::erase(item->delegates, delegate);
}

std::vector<DownloadItem> CocoaDownloadManager::queue() const
{
    std::vector<DownloadItem> copies;
    ZMutexLocker lock(m_queueLock);
    for (const std::unique_ptr<DownloadItem>& item : m_queue) {
        copies.push_back(*item);
        copies.back().delegates.clear();
    }
    return copies;
}

std::string CocoaDownloadManager::finalPath(const DownloadItem& item) const
{
    return m_environment.cacheFolder + item.finalRelative();
}

std::string CocoaDownloadManager::temporaryPath(const DownloadItem& item) const
{
    return m_environment.cacheFolder + item.temporaryRelative();
}

std::string CocoaDownloadManager::queueFilePath() const
{
    return m_environment.cacheFolder + kQueueFileName;
}

std::optional<std::uint64_t> CocoaDownloadManager::fileSystemFreeSpace(const std::string& folder)
{
    struct statvfs info { };
    if (::statvfs(folder.c_str(), &info) != 0)
        return std::nullopt;
    // Both factors are widened before they are multiplied: 2,000,000 blocks of 4096 bytes are
    // 8,192,000,000 bytes, more than 32 bits hold. f_bavail leaves out the blocks reserved for
    // privileged users.
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

// Takes ownership in either case: a refused item is destroyed on return. The search for a
// duplicate and the append happen under one lock, so the queue cannot change between them.
bool CocoaDownloadManager::enqueue(std::unique_ptr<DownloadItem> item)
{
    if (!item->isValid())
        return false;
    ZMutexLocker lock(m_queueLock);
    const auto same = [&item](const std::unique_ptr<DownloadItem>& queued) { return queued->sameDownload(*item); };
    if (std::any_of(m_queue.begin(), m_queue.end(), same))
        return false;
    m_queue.push_back(std::move(item));
    return true;
}

bool CocoaDownloadManager::loadQueue()
{
    Device* device = m_environment.device;
    std::string text;
    const std::string path = queueFilePath();
    if (device == nullptr || !device->readFile(path, text))
        return false;
    std::optional<std::vector<DownloadItem>> items = download_queue_file::read(text, path);
    if (!items)
        return false;
    // Reached only once the file has been parsed. The old transfer is paused and let go before the
    // queue is cleared, because m_activeItem points at an item that the clearing frees.
    if (m_transfer)
        m_transfer->pause();
    endTransfer();
    {
        ZMutexLocker lock(m_queueLock);
        m_queue.clear();
    }
    for (DownloadItem& item : *items) {
        // Copied first, because the item has been moved from by the time the warning needs its
        // address.
        const std::string address = item.address();
        if (!enqueue(std::make_unique<DownloadItem>(std::move(item))))
            ofLog(OF_WARNING, "Download queue %s: the entry of \"%s\" is damaged or repeated; it is dropped.",
                  path.c_str(), address.c_str());
    }
    return true;
}

void CocoaDownloadManager::saveQueue()
{
    Device* device = m_environment.device;
    if (device == nullptr)
        return;
    // Inside a frame the call only leaves a mark, and update does the one write after the events
    // have been applied.
    if (m_inFrame) {
        m_saveWanted = true;
        return;
    }
    std::string text;
    {
        // The list holds bare pointers into the queue, so the text is made while the lock is still
        // held. The write is requested after the lock is released.
        ZMutexLocker lock(m_queueLock);
        std::vector<const DownloadItem*> items;
        items.reserve(m_queue.size());
        for (const std::unique_ptr<DownloadItem>& item : m_queue)
            items.push_back(item.get());
        text = download_queue_file::write(items);
    }
    // Off the frame, in the order asked.
    if (!device->writeFileLater(queueFilePath(), std::move(text)))
        ofLog(OF_ERROR, "Download queue %s could not be written.", queueFilePath().c_str());
}

// Removes ended items from the front until it meets one that has not ended, then starts that one
// if it can. With a finished, a failed and a queued item, two rounds erase the first two and the
// third round starts the last.
void CocoaDownloadManager::processQueue()
{
    if (m_closing)
        return;
    for (;;) {
        DownloadItem* front = nullptr;
        {
            ZMutexLocker lock(m_queueLock);
            if (m_queue.empty())
                return;
            front = m_queue.front().get();
        }
        if (front->state == DownloadItem::kFinished || front->state == DownloadItem::kFailed) {
            // Erasing the item frees it, so a transfer that still refers to it is let go first.
            if (m_activeItem == front)
                endTransfer();
            {
                ZMutexLocker lock(m_queueLock);
                m_queue.erase(m_queue.begin());
            }
            saveQueue();
            continue;
        }
        // Without a reachable network the item simply stays queued, and update calls again when
        // that changes. The check of m_transfer keeps it to one download at a time.
        if (front->state == DownloadItem::kQueued && m_reachable && !m_transfer)
            startConnection(*front);
        return;
    }
}

void CocoaDownloadManager::startConnection(DownloadItem& item)
{
    if (item.bytesLoaded < 1)
        item.bytesLoaded = 0;
    // The thread is given a request and not the item, because the item belongs to the main thread,
    // which goes on changing it as events arrive.
    DownloadTransfer::Request request;
    request.url = item.address();
    request.temporaryPath = temporaryPath(item);
    request.temporaryRoot = m_environment.cacheFolder + kTemporaryFolderName;
    request.finalPath = finalPath(item);
    request.bytesLoaded = item.bytesLoaded;
    request.bytesExpected = item.bytesExpected;
    request.freeSpace = m_environment.freeSpace;
    request.freeSpaceFolder = m_environment.cacheFolder;
    request.blockWritten = m_environment.blockWritten;
    auto transfer = std::make_shared<DownloadTransfer>(std::move(request), m_flushThreshold);
    {
        // One reference stays here for pausing and for taking events, the other moves to the
        // worker. Transfer and item are set together under the lock that endTransfer uses to clear
        // them.
        ZMutexLocker lock(m_activeLock);
        m_transfer = transfer;
        m_activeItem = &item;
    }
    // Only queued for the transfer thread: the frame never waits for a thread to be made.
    m_worker->submit(std::move(transfer));
    item.state = DownloadItem::kLoading;
}

void CocoaDownloadManager::update(double seconds)
{
    // A frame may apply many blocks at once: the queue file is written once, at its end, with
    // all of them, so a pause or an end is on its way to the disk before the next frame.
    m_inFrame = true;
    m_sincePoll += seconds;
    // With a poll time of 1.0 and frames of 0.4 seconds the third frame reaches 1.2 and asks. The
    // count then restarts at 0, and the extra 0.2 is not carried over.
    if (m_sincePoll >= m_environment.reachabilityPollSeconds) {
        m_sincePoll = 0.0;
        m_reachability->request();
    }
    const std::optional<bool> reachable = m_reachability->answer();
    // Only a change is acted on. m_reachable starts as false, so a first answer of true starts the
    // loaded queue and a first answer of false does nothing.
    if (reachable && *reachable != m_reachable) {
        m_reachable = *reachable;
        if (!m_reachable && m_transfer)
            m_transfer->pause();
        else if (m_reachable)
            processQueue();
    }
    if (m_transfer)
        applyEvents();
    // Cleared before saveQueue is called, which would otherwise only set the mark again.
    m_inFrame = false;
    if (std::exchange(m_saveWanted, false))
        saveQueue();
}

void CocoaDownloadManager::applyEvents(bool wait)
{
    // Kept in a local because endTransfer sets m_activeItem to null while the cases below still
    // need the item.
    DownloadItem* item = m_activeItem;
    if (item == nullptr)
        return;
    const std::vector<DownloadTransfer::Event> events = m_transfer->takeEvents(wait);
    for (const DownloadTransfer::Event& event : events) {
        using Kind = DownloadTransfer::Event::Kind;
        switch (event.kind) {
        case Kind::Accepted:
            item->state = DownloadItem::kLoading;
            item->bytesExpected = event.total;
            break;
        // Saving the count after each flush lets a later run resume near the point where this one
        // stopped.
        case Kind::Flushed:
            item->bytesLoaded = event.bytesLoaded;
            saveQueue();
            break;
        // With 300,000 bytes written and an expected size of 1,000,000 the count is kept. With an
        // expected size of 0 it goes back to 0.
        case Kind::Paused:
            // Without a known size no later answer can show that the bytes kept still fit.
            item->bytesLoaded = item->bytesExpected > 0 ? event.bytesLoaded : 0;
            // processQueue starts only an item in this state, and only while no transfer is held,
            // so both this line and endTransfer must come before it.
            item->state = DownloadItem::kQueued;
            endTransfer();
            saveQueue();
            // Wi-Fi may be back before the thread ended: no later change would start it.
            processQueue();
            break;
        case Kind::Finished:
            endTransfer();
            item->state = DownloadItem::kFinished;
            // Comes before processQueue, which erases the finished item and its delegate list.
            tellDelegates(item, true, {});
            processQueue();
            break;
        case Kind::Failed:
            ofLog(OF_WARNING, "Download of \"%s\" failed: %s.", item->address().c_str(), event.message.c_str());
            endTransfer();
            item->state = DownloadItem::kFailed;
            tellDelegates(item, false, event.message);
            processQueue();
            break;
        // Unlike a failure, this is not reported to the delegates: they move to the new item and
        // hear how that one ends.
        case Kind::Restart:
            ofLog(OF_NOTICE, "Download of \"%s\" starts again: %s.", item->address().c_str(), event.message.c_str());
            endTransfer();
            restart(item);
            break;
        case Kind::Drop:
            ofLog(OF_WARNING, "Download of \"%s\" dropped: %s.", item->address().c_str(), event.message.c_str());
            endTransfer();
            drop(item, event.message);
            break;
        }
    }
}

void CocoaDownloadManager::endTransfer()
{
    ZMutexLocker lock(m_activeLock);
    // The transfer thread may still hold it for the last steps of its run; it frees it then.
    m_transfer.reset();
    m_activeItem = nullptr;
}

void CocoaDownloadManager::tellDelegates(DownloadItem* item, bool finished, const std::string& message)
{
    if (m_closing)
        return;
    const std::string address = item->address();
    const std::string path = finalPath(*item);
    // Loops over a copy, because a delegate may call removeDelegate from its callback and so
    // change the item's own list. The queue lock is not held here, so such a call can take it.
    const std::vector<DownloadManagerDelegate*> delegates = item->delegates;
    for (DownloadManagerDelegate* delegate : delegates) {
        // One told before may have left meanwhile.
        if (std::find(item->delegates.begin(), item->delegates.end(), delegate) == item->delegates.end())
            continue;
        if (finished)
            delegate->downloadFinished(address, path);
        else
            delegate->downloadFailed(address, message);
    }
}

// Replaces the item with a new one made from the same address and save path, which goes to the
// back: if A restarts in the queue A, B, C, the order becomes B, C, A.
void CocoaDownloadManager::restart(DownloadItem* item)
{
    auto fresh = std::make_unique<DownloadItem>(
        DownloadItem::make(item->address(), item->savePathRelative + item->saveFileName));
    fresh->delegates = item->delegates;
    const std::string address = item->address();
    // The old item must leave first, or enqueue would refuse the new one as a duplicate. The
    // returned pointer is not kept, so the item is freed here, which is why its address was copied
    // above.
    removeItem(item);
    if (!enqueue(std::move(fresh)))
        ofLog(OF_ERROR, "Download of \"%s\" could not be queued again.", address.c_str());
    saveQueue();
    processQueue();
}

void CocoaDownloadManager::drop(DownloadItem* item, const std::string& message)
{
    // Its owners would otherwise wait for a file that never comes.
    const std::unique_ptr<DownloadItem> gone = removeItem(item);
    saveQueue();
    if (gone)
        tellDelegates(gone.get(), false, message);
    processQueue();
}

std::unique_ptr<DownloadItem> CocoaDownloadManager::removeItem(DownloadItem* item)
{
    ZMutexLocker lock(m_queueLock);
    const auto found =
        std::find_if(m_queue.begin(), m_queue.end(),
                     [item](const std::unique_ptr<DownloadItem>& queued) { return queued.get() == item; });
    if (found == m_queue.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the item. The caller now owns it.
    std::unique_ptr<DownloadItem> removed = std::move(*found);
    m_queue.erase(found);
    return removed;
}
