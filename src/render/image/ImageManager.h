#pragma once

#include "core/events/EventListener.h"
#include "render/image/ScalingImage.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class GlContextProvider;
class ImageLoaderThread;

// The process-wide cache of drawable images, asked by name inside the image set. Names
// resolve through the image directories in priority order (the chosen set, then its
// fallbacks); images are counted, loaded at once or on the loader thread, and freed by a
// purge when GL runs out of texture memory.
class ImageManager : public EventListener {
public:
    // A folder under "resolution" and the factor its pictures are enlarged by.
    struct Directory {
        std::string path;
        float upscale = 0.0f;
    };
    enum class State { Loading = 1, PixelsLoaded = 2, Loaded = 3, Failed = 4 };
    struct EntryInfo {
        State state = State::Loading;
        std::uint64_t references = 0;
        ScalingImage* image = nullptr;
    };

    // loaderContext: the shared GL context of the loader thread, or null (the main thread
    // then makes the textures of queued pictures). startLoader false leaves the queue to
    // ImageLoaderThread::runOnce, for callers that drive it themselves.
    explicit ImageManager(std::unique_ptr<GlContextProvider> loaderContext = nullptr, bool startLoader = true);
    ~ImageManager() override;
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // "system_aspect_changing_event" empties the directory table; never consumed.
    bool processEvent(Event* event) override;

    // The caller holds one reference on a non-null result. Null for an empty name.
    ScalingImage* getImage(const std::string& name, bool keepPixels = false);
    // A full path (downloaded or saved pictures), loaded through the platform; no fallback.
    ScalingImage* getImageFromPath(const std::string& path, bool keepPixels = false);
    void releaseImage(const std::string& name, bool byPath = false);
    // Queues a background load unless skip is set; the caller holds no reference.
    void loadImageAsync(const std::string& name, bool keepPixels, bool skip = false, int tag = 0);
    // Frees every unreferenced image that is loaded or half loaded; true when any was freed.
    bool purgeUnused();

    // The first factor given for a name stays.
    void setImageShrink(const std::string& name, float factor);
    // Adds an empty record when the priority has none.
    Directory getDirectory(int priority);
    void setDirectory(const Directory& directory, int priority);
    int directoryCount() const;
    // The resource folder the image-set paths start from.
    void setResourceFolder(const std::string& folder);

    // resource folder / "resolution" / directory of the priority / name.
    std::string imageSetPath(const std::string& name, int priority);
    // The name in the first directory of upscale 2, unless this priority's own upscale is above 1.
    std::string upscalePath(const std::string& name, int priority);
    // The path itself for 1, else the path followed by "_2" or "_4".
    static std::string variantName(const std::string& path, int d);
    // The table key of a path: the path with a leading "/".
    static std::string keyOf(const std::string& path);

    ScalingImage* loadImage(const std::string& name, bool keepPixels, bool byPath, int priority);
    // The loader thread's load: decodes once, no purge, no retry.
    void loadQueued(const std::string& name, bool keepPixels, bool byPath, int priority);

    std::optional<EntryInfo> findEntry(const std::string& key) const;
    ImageLoaderThread& loaderThread() { return *m_loader; }

    // Test seams at the points where the two threads meet. Set them before the loader thread
    // starts (construct with startLoader false, then start it).
    struct Hooks {
        // Loader thread: a queued load has published its entry as loading and holds no lock.
        std::function<void(const std::string& key)> queuedLoadStarted;
        // Calling thread: about to wait for an entry another thread is loading.
        std::function<void(const std::string& key)> waitingForLoad;
    };
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

private:
    struct Entry {
        State state = State::Loading;
        std::uint64_t references = 0;
        std::unique_ptr<ScalingImage> image;
    };
    using Created = std::pair<std::unique_ptr<ScalingImage>, int>;
    // The entry a name's outstanding references are on.
    struct HandOut {
        std::string key;
        std::uint64_t count = 0;
    };
    using HandOutKey = std::pair<bool, std::string>; // byPath, name
    // Looks names up by view, so that asking for a picture builds no key string.
    struct HandOutLess {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const
        {
            return a.first != b.first ? a.first < b.first : std::string_view(a.second) < std::string_view(b.second);
        }
    };

    Created createForName(const std::string& path, const std::string& altPath, const std::string& name, bool keepPixels,
                          bool byPath);
    Created createImage(const std::string& path, bool keepPixels, bool byPath, float shrink, float base);
    std::unique_ptr<ScalingImage> createWithRetries(const std::string& path, const std::string& altPath,
                                                    const std::string& name, bool keepPixels, bool byPath,
                                                    bool& glFailure);
    ScalingImage* finishPixelsLoaded(std::unique_lock<std::mutex>& lock, const std::string& key, bool keepPixels);
    ScalingImage* takeHandedOut(const std::string& name, bool byPath);
    void noteHandOut(const std::string& name, bool byPath, const std::string& key); // m_lock held
    float shrinkFor(const std::string& name);
    float directoryUpscale(int priority);

    mutable std::mutex m_lock;           // the image table and the hand-out record
    std::condition_variable m_loadEnded; // a picture left the Loading state
    std::map<std::string, Entry, std::less<>> m_images;
    // A name is handed out from one entry at a time (later requests share it while it is
    // held), so a release by name reaches the entry its request took.
    std::map<HandOutKey, HandOut, HandOutLess> m_handedOut;
    Hooks m_hooks;

    // Written by the main thread during set-up, read by the loader thread too.
    mutable std::mutex m_settingsLock;
    std::map<int, Directory> m_directories;
    std::map<std::string, float> m_shrink;
    std::string m_resourceFolder;

    std::unique_ptr<ImageLoaderThread> m_loader;
};
