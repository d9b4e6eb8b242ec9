/*
 * Caches pictures by path and shares each one among its users through reference counts. A request
 * computes its path from the directory settings, then finds, waits for or creates the entry under
 * that key, and falls back to the next directory when it gets nothing. The loader thread fills the
 * same cache through loadQueued, without taking references. Entries and hand-outs are guarded by
 * m_lock, the settings by m_settingsLock, and m_lock is let go while a new picture is created.
 * Released pictures stay cached until purgeUnused frees them when GL runs out of memory.
 */
#include "render/image/ImageManager.h"

#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "render/GlContextProvider.h"
#include "render/image/ImageLoaderThread.h"

#include <GLES/gl.h>

#include <chrono>
#include <vector>

namespace {

constexpr const char* kAspectChanging = "system_aspect_changing_event";
// Creation attempts of one request when GL fails (out of memory, no texture name).
constexpr int kMaxCreateAttempts = 4;
constexpr int kWaitMillis = 5;

// Avoids a doubled separator: folder "/res" gives "/res/a.png" for both "a.png" and "/a.png".
std::string resourcePath(const std::string& folder, const std::string& name)
{
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return folder + name;
    return folder + "/" + name;
}

} // namespace

// The thread is started in the body, after the members are built, because it calls back into this
// object. Without startLoader, requests just collect in the queue.
ImageManager::ImageManager(std::unique_ptr<GlContextProvider> loaderContext, bool startLoader)
    : m_loader(std::make_unique<ImageLoaderThread>(*this, std::move(loaderContext)))
{
    listen(kAspectChanging);
    if (startLoader)
        m_loader->startThread();
}

// The loader is joined first, since its current request still uses the cache and the lock.
// Requests left in the queue are dropped, and pointers handed out earlier die with m_images.
ImageManager::~ImageManager()
{
    m_loader->waitForThread(true);
    m_loader.reset();
    std::lock_guard lock(m_lock);
    m_handedOut.clear();
    m_images.clear();
}

// Only the directories are forgotten; cached pictures and hand-outs stay, so a name still held
// keeps its old picture.
bool ImageManager::processEvent(Event* event)
{
    if (event != nullptr && event->name == kAspectChanging) {
        std::lock_guard lock(m_settingsLock);
        m_directories.clear();
    }
    return false;
}

// Each non-null result takes one reference, to be given back with releaseImage and byPath false.
ScalingImage* ImageManager::getImage(const std::string& name, bool keepPixels)
{
    if (name.empty())
        return nullptr;
    return loadImage(name, keepPixels, false, 0);
}

// Hand-outs are recorded under the pair of byPath and name, so the release must pass byPath true
// as well.
ScalingImage* ImageManager::getImageFromPath(const std::string& path, bool keepPixels)
{
    return loadImage(path, keepPixels, true, 0);
}

// Takes no reference and returns nothing: a later getImage finds the entry, or waits for it while
// it is loading.
void ImageManager::loadImageAsync(const std::string& name, bool keepPixels, bool skip, int tag)
{
    if (skip)
        return;
    m_loader->addRequest({name, keepPixels, false, tag});
}

void ImageManager::setImageShrink(const std::string& name, float factor)
{
    // emplace keeps the first factor given for a name; a later call for the same name changes
    // nothing.
    std::lock_guard lock(m_settingsLock);
    m_shrink.emplace(name, factor);
}

ImageManager::Directory ImageManager::getDirectory(int priority)
{
    std::lock_guard lock(m_settingsLock);
    // operator[] adds a default directory for an unknown priority, and directoryCount then
    // includes it.
    return m_directories[priority];
}

void ImageManager::setDirectory(const Directory& directory, int priority)
{
    std::lock_guard lock(m_settingsLock);
    m_directories[priority] = directory;
}

int ImageManager::directoryCount() const
{
    std::lock_guard lock(m_settingsLock);
    return static_cast<int>(m_directories.size());
}

void ImageManager::setResourceFolder(const std::string& folder)
{
    std::string trimmed = folder;
    // "/data//" becomes "/data", and "/" becomes empty, to which resourcePath adds the slash
    // again.
    while (!trimmed.empty() && trimmed.back() == '/')
        trimmed.pop_back();
    std::lock_guard lock(m_settingsLock);
    m_resourceFolder = trimmed;
}

std::string ImageManager::imageSetPath(const std::string& name, int priority)
{
    std::lock_guard lock(m_settingsLock);
    const Directory& directory = m_directories[priority];
    return resourcePath(m_resourceFolder, joinPath("resolution", joinPath(directory.path, name)));
}

// Finds the picture's place in the first directory whose upscale is exactly 2. The result is empty
// when there is none, or when the directory asked for is itself upscaled and so has no larger
// original to replace.
std::string ImageManager::upscalePath(const std::string& name, int priority)
{
    int found = -1;
    {
        std::lock_guard lock(m_settingsLock);
        if (m_directories[priority].upscale > 1.0f)
            return {};
        for (const auto& [p, directory] : m_directories) {
            if (directory.upscale == 2.0f) {
                found = p;
                break;
            }
        }
    }
    // Called after the lock above has ended, because imageSetPath takes the same one.
    return found < 0 ? std::string() : imageSetPath(name, found);
}

// For "a.png", d = 1 gives "a.png" and d = 2 gives "a.png_2".
std::string ImageManager::variantName(const std::string& path, int d)
{
    return d == 1 ? path : path + "_" + std::to_string(d);
}

// Gives relative and absolute spellings one key: "a/b.png" and "/a/b.png" both become "/a/b.png".
std::string ImageManager::keyOf(const std::string& path)
{
    return !path.empty() && path[0] == '/' ? path : "/" + path;
}

float ImageManager::shrinkFor(const std::string& name)
{
    std::lock_guard lock(m_settingsLock);
    auto it = m_shrink.find(name);
    return it == m_shrink.end() ? 1.0f : it->second;
}

float ImageManager::directoryUpscale(int priority)
{
    std::lock_guard lock(m_settingsLock);
    return m_directories[priority].upscale;
}

// A shrink of exactly 2 first tries altPath unshrunk, with base 2 making up for its smaller size.
// If that gives no image for whatever reason, the full picture is loaded and shrunk instead.
ImageManager::Created ImageManager::createForName(const std::string& path, const std::string& altPath,
                                                  const std::string& name, bool keepPixels, bool byPath)
{
    const float shrink = shrinkFor(name);
    if (shrink == 2.0f && !altPath.empty()) {
        // The half-resolution set's own picture beats halving the full one.
        Created half = createImage(altPath, keepPixels, byPath, 1.0f, 2.0f);
        if (half.first)
            return half;
    }
    return createImage(path, keepPixels, byPath, shrink, 1.0f);
}

// Tries the plain file, then the "_2" and "_4" variants, and records the size lost as upscale:
// "_2" with base 2 gives 4, while the plain file with base 1 sets none. A missing file moves on to
// the next variant; running out of memory ends the search, as another variant would not cure it.
ImageManager::Created ImageManager::createImage(const std::string& path, bool keepPixels, bool byPath, float shrink,
                                                float base)
{
    auto image = std::make_unique<ScalingImage>();
    if (shrink != 1.0f)
        image->setShrink(shrink);
    for (int d = 1; d <= 4; d *= 2) {
        const std::string variant = variantName(path, d);
        int status = OF_LOAD_FILE_NOT_READ;
        if (byPath) {
            Device* device = Device::instance();
            // loadImageData returns true on failure. By path, any failure is reported as an unread
            // file, so createWithRetries does not repeat it.
            const bool failed = device != nullptr ? device->loadImageData(variant, keepPixels, image.get())
                                                  : image->loadImage(variant, !keepPixels) != OF_LOAD_OK;
            status = failed ? OF_LOAD_FILE_NOT_READ : OF_LOAD_OK;
        } else {
            status = image->loadImage(variant, !keepPixels);
        }
        // Without a texture name the image is still returned, so that loadQueued can keep its
        // pixels for later.
        if (status == OF_LOAD_OK || status == OF_LOAD_NO_TEXTURE_NAME) {
            if (d * base > 1.0f)
                image->setUpscale(d * base);
            return {std::move(image), status};
        }
        if (status == OF_LOAD_OUT_OF_MEMORY)
            return {nullptr, status};
    }
    return {nullptr, OF_LOAD_FILE_NOT_READ};
}

// Must run without m_lock, which purgeUnused takes. glFailure stays true once an attempt has hit
// GL trouble, even if a later one succeeds, so the caller looks at the image first.
std::unique_ptr<ScalingImage> ImageManager::createWithRetries(const std::string& path, const std::string& altPath,
                                                              const std::string& name, bool keepPixels, bool byPath,
                                                              bool& glFailure)
{
    glFailure = false;
    for (int attempt = 1;; ++attempt) {
        Created created = createForName(path, altPath, name, keepPixels, byPath);
        if (created.second == OF_LOAD_OK)
            return std::move(created.first);
        if (created.second == OF_LOAD_FILE_NOT_READ)
            return nullptr;
        glFailure = true;
        // The failed image goes before the next attempt, so that it does not hold memory the retry
        // needs.
        created.first.reset();
        if (attempt >= kMaxCreateAttempts) {
            ofLog(OF_ERROR, "ImageManager: no texture for %s after %d attempts (status %d)", path.c_str(), attempt,
                  created.second);
            return nullptr;
        }
        // Only lack of memory calls for a purge; a missing texture name is simply tried again, up
        // to the limit.
        if (created.second == OF_LOAD_OUT_OF_MEMORY && !purgeUnused()) {
            ofLog(OF_ERROR, "ImageManager: GL is out of memory for %s and nothing can be freed", path.c_str());
            return nullptr;
        }
    }
}

// Raises both the entry's references and the name's own count, which releaseImage lowers together.
// A record whose entry is gone or no longer loaded is dropped, and the caller then searches
// afresh.
ScalingImage* ImageManager::takeHandedOut(const std::string& name, bool byPath)
{
    std::lock_guard lock(m_lock);
    auto held = m_handedOut.find(std::pair<bool, std::string_view>(byPath, name));
    if (held == m_handedOut.end())
        return nullptr;
    auto it = m_images.find(held->second.key);
    if (it == m_images.end() || it->second.state != State::Loaded || !it->second.image) {
        m_handedOut.erase(held);
        return nullptr;
    }
    ++it->second.references;
    ++held->second.count;
    return it->second.image.get();
}

// The caller holds m_lock. A new record has an empty key, which no keyOf result equals, so it
// starts at 0 and ends at 1.
void ImageManager::noteHandOut(const std::string& name, bool byPath, const std::string& key)
{
    HandOut& held = m_handedOut[{byPath, name}];
    if (held.key != key)
        held = HandOut{key, 0};
    ++held.count;
}

ScalingImage* ImageManager::loadImage(const std::string& name, bool keepPixels, bool byPath, int priority)
{
    // While the name is held, every request shares the entry the first one took, even when a
    // GL failure sent that one to a fallback directory.
    if (ScalingImage* held = takeHandedOut(name, byPath))
        return held;
    if (byPath && !name.empty() && name[0] == '/') {
        // A file remembered missing answers at once, without building its key: a banner asks
        // for its downloaded picture at every slide.
        std::lock_guard lock(m_lock);
        auto known = m_images.find(std::string_view(name));
        if (known != m_images.end() && known->second.state == State::Failed)
            return nullptr;
    }

    // Paths are worked out before m_lock is taken, as these calls lock the settings.
    const std::string path = byPath ? name : imageSetPath(name, priority);
    const std::string altPath = byPath ? std::string() : upscalePath(name, priority);
    const std::string key = keyOf(path);

    ScalingImage* result = nullptr;
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            auto it = m_images.find(key);
            if (it == m_images.end()) {
                // The placeholder makes other threads wait instead of loading the same file twice.
                // Its one reference already belongs to this caller.
                m_images[key] = Entry{State::Loading, 1, nullptr};
                lock.unlock();
                bool glFailure = false;
                std::unique_ptr<ScalingImage> image =
                    createWithRetries(path, altPath, name, keepPixels, byPath, glFailure);
                lock.lock();
                // Looked up again, as the map may have changed while unlocked. The purge leaves
                // loading entries alone, so the placeholder survives it.
                Entry& entry = m_images[key];
                if (image) {
                    entry.state = State::Loaded;
                    entry.image = std::move(image);
                    result = entry.image.get();
                } else if (glFailure) {
                    // GL trouble is not a missing file: the next request tries again.
                    m_images.erase(key);
                } else {
                    entry = Entry{State::Failed, 0, nullptr};
                }
                m_loadEnded.notify_all();
                break;
            }
            Entry& entry = it->second;
            if (entry.state == State::Loading) {
                // Another thread is loading it; an entry that vanishes meanwhile is looked up afresh.
                lock.unlock();
                if (m_hooks.waitingForLoad)
                    m_hooks.waitingForLoad(key);
                lock.lock();
                // Woken as soon as a load ends; the timeout only bounds a wake-up missed
                // while the lock was let go for the hook.
                auto again = m_images.find(key);
                if (again != m_images.end() && again->second.state == State::Loading)
                    m_loadEnded.wait_for(lock, std::chrono::milliseconds(kWaitMillis));
                continue;
            }
            // The loader thread decoded this picture but got no texture name, so the texture is
            // made here.
            if (entry.state == State::PixelsLoaded) {
                result = finishPixelsLoaded(lock, key, keepPixels);
                break;
            }
            // A failed entry leaves result null, which leads to the next directory below.
            if (entry.state == State::Loaded) {
                ++entry.references;
                result = entry.image.get();
            }
            break;
        }
        if (result != nullptr)
            noteHandOut(name, byPath, key);
    }

    if (result != nullptr) {
        result->updateScale(directoryUpscale(priority));
        return result;
    }
    if (byPath)
        return nullptr;
    // With three directories, priorities 0, 1 and 2 are tried in turn; a path request has no
    // fallback.
    if (priority < directoryCount() - 1)
        return loadImage(name, keepPixels, false, priority + 1);
    return nullptr;
}

// Called with m_lock held and returns with it held, though it is let go during a purge. On success
// the caller gets a reference; on final failure the entry is erased so that a later request starts
// over.
ScalingImage* ImageManager::finishPixelsLoaded(std::unique_lock<std::mutex>& lock, const std::string& key,
                                               bool keepPixels)
{
    for (int attempt = 1;; ++attempt) {
        auto it = m_images.find(key);
        if (it == m_images.end())
            return nullptr;
        Entry& entry = it->second;
        ScalingImage* image = entry.image.get();
        // Decoding is skipped: the pixels are there; only the texture is made. The image's own
        // file name is kept so that a later reload reads the variant it came from.
        const int status =
            image != nullptr ? image->loadImage(image->getFileName(), !keepPixels) : OF_LOAD_FILE_NOT_READ;
        if (status == OF_LOAD_OK) {
            entry.state = State::Loaded;
            ++entry.references;
            return image;
        }
        if (status == OF_LOAD_OUT_OF_MEMORY && attempt < kMaxCreateAttempts) {
            // Shield the entry from the purge it asks for.
            entry.state = State::Loading;
            // purgeUnused locks m_lock itself, so it has to be free here; the entry is then looked
            // up anew.
            lock.unlock();
            const bool freed = purgeUnused();
            lock.lock();
            auto again = m_images.find(key);
            if (again == m_images.end())
                return nullptr;
            again->second.state = State::PixelsLoaded;
            m_loadEnded.notify_all();
            if (freed)
                continue;
        }
        ofLog(OF_ERROR, "ImageManager: the texture of %s could not be made (status %d)", key.c_str(), status);
        m_images.erase(key);
        return nullptr;
    }
}

// Called for the loader's queued requests, this walks the directories from the given priority
// until one has the picture. It makes a single attempt per directory, and path requests are
// ignored.
void ImageManager::loadQueued(const std::string& name, bool keepPixels, bool byPath, int priority)
{
    if (byPath)
        return;
    for (;; ++priority) {
        const std::string path = imageSetPath(name, priority);
        const std::string altPath = upscalePath(name, priority);
        const std::string key = keyOf(path);
        {
            std::unique_lock lock(m_lock);
            auto it = m_images.find(key);
            if (it != m_images.end()) {
                // Loaded, being loaded or half loaded by someone: nothing to do. A remembered
                // miss sends the request on to the next directory.
                if (it->second.state != State::Failed)
                    return;
            } else {
                // Zero references, as nobody has asked for the picture yet; once loaded it may be
                // purged before its first use.
                m_images[key] = Entry{State::Loading, 0, nullptr};
                lock.unlock();
                if (m_hooks.queuedLoadStarted)
                    m_hooks.queuedLoadStarted(key);
                Created created = createForName(path, altPath, name, keepPixels, false);
                if (created.first) {
                    // Done before the entry is published, while no other thread can reach the
                    // image.
                    created.first->updateScale(directoryUpscale(priority));
                    // The main thread's context may use the texture as soon as it is published.
                    if (created.second == OF_LOAD_OK)
                        glFinish();
                }
                lock.lock();
                // Whatever the outcome, a thread waiting for this picture looks again.
                m_loadEnded.notify_all();
                Entry& entry = m_images[key];
                if (created.second == OF_LOAD_OK || created.second == OF_LOAD_NO_TEXTURE_NAME) {
                    // PixelsLoaded tells loadImage to finish the texture through
                    // finishPixelsLoaded.
                    entry.state = created.second == OF_LOAD_OK ? State::Loaded : State::PixelsLoaded;
                    entry.image = std::move(created.first);
                    return;
                }
                if (created.second == OF_LOAD_OUT_OF_MEMORY) {
                    // Transient: forget the attempt so a later request loads it on the main thread.
                    m_images.erase(key);
                    return;
                }
                // The miss is remembered for this directory only, and the loop goes on to the
                // next.
                entry = Entry{State::Failed, 0, nullptr};
            }
        }
        if (priority >= directoryCount() - 1)
            return;
    }
}

// Frees loaded pictures without references and tells whether there were any, which decides if a
// retry makes sense. Loading and failed entries stay.
bool ImageManager::purgeUnused()
{
    // Declared outside the locked block so that the images are destroyed after m_lock is released,
    // yet before the caller tries again.
    std::vector<std::unique_ptr<ScalingImage>> doomed;
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_images.begin(); it != m_images.end();) {
            Entry& entry = it->second;
            if (entry.references == 0 && (entry.state == State::Loaded || entry.state == State::PixelsLoaded)) {
                doomed.push_back(std::move(entry.image));
                it = m_images.erase(it);
            } else {
                ++it;
            }
        }
    }
    return !doomed.empty();
}

// Gives back one reference but deletes nothing. The hand-out record names the exact entry, even
// one from a fallback directory; without a record, the possible keys are searched in order.
void ImageManager::releaseImage(const std::string& name, bool byPath)
{
    const int count = byPath ? 1 : directoryCount();
    std::vector<std::string> keys;
    for (int p = 0; p < count; ++p)
        keys.push_back(keyOf(byPath ? name : imageSetPath(name, p)));
    keys.push_back(name);
    keys.push_back(keyOf(name));

    std::lock_guard lock(m_lock);
    if (auto held = m_handedOut.find({byPath, name}); held != m_handedOut.end()) {
        auto it = m_images.find(held->second.key);
        if (it != m_images.end() && it->second.state == State::Loaded && it->second.references > 0)
            --it->second.references;
        // Dropping the record with the last release lets the next request search the directories
        // from the start.
        if (--held->second.count == 0)
            m_handedOut.erase(held);
        return;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto it = m_images.find(keys[i]);
        if (it == m_images.end())
            continue;
        // The last two keys are the bare spellings of the name: with two directories there are
        // four keys, and indexes 0 and 1 are directories. A failed directory entry is passed over
        // because the picture may have come from a later one.
        const bool directoryKey = i + 2 < keys.size();
        if (directoryKey && it->second.state == State::Failed)
            continue;
        Entry& entry = it->second;
        if (entry.state == State::Loaded && entry.references > 0)
            --entry.references;
        return;
    }
}

// Needs the exact key as keyOf builds it. The image pointer carries no reference, so a purge can
// end its life at any time after the return.
std::optional<ImageManager::EntryInfo> ImageManager::findEntry(const std::string& key) const
{
    std::lock_guard lock(m_lock);
    auto it = m_images.find(key);
    if (it == m_images.end())
        return std::nullopt;
    return EntryInfo{it->second.state, it->second.references, it->second.image.get()};
}
