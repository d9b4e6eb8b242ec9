#pragma once

#include "core/geom/ofPoint.h"
#include "core/geom/ofRectangle.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ofTexture;

namespace host {

// What the second launch view reads of the place it runs in.
struct SplashSurroundings {
    // The bundle: "data/ios.json", and the pictures and "coordinates.txt" below "splash".
    std::string resourceFolder;
    // The device's hardware model (Device::getDeviceDesc).
    std::string deviceModel;
    // The screen in points, and its scale; 0 when the screen reports none.
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    float screenScale = 0.0f;
    // The layout rule: the landscape (tablet) layout, else the portrait one.
    bool landscape = true;
};

// The second launch view, drawn with GL: a launch picture filling its frame and a
// frame-by-frame progress animation over it. Its frame thread only asks the main thread for
// each frame change (every 0.1 s); the owner runs what was asked with runScheduled() in its
// frames. Built on the main thread with the GL context current; the game's start-up does
// not create one.
class Splash {
public:
    static constexpr std::chrono::milliseconds kFrameInterval{100};
    // Progress frames read at most ("load_anim_01" to "load_anim_99").
    static constexpr int kMaxFrames = 99;

    Splash(const ofRectangle& frame, SplashSurroundings surroundings);
    ~Splash();
    Splash(const Splash&) = delete;
    Splash& operator=(const Splash&) = delete;

    // The launch picture names of a model in order of preference; the point takes the
    // model's progress position where the description gives one. A model the description
    // lacks is taken as one of the two phones chosen by the screen's shape, once.
    std::vector<std::string> launchImageListForDevice(const std::string& model, ofPoint& point) const;
    // The bundle picture of that name, with ".png" added when the name alone is no file;
    // null when there is none (or it cannot be read, logged).
    std::unique_ptr<ofTexture> loadImageGuessing(const std::string& name) const;

    // Main thread: the next progress frame, after the last the first.
    void update();
    // False stops the frame thread and waits for it; true starts it again when there are
    // frames and none runs.
    void setWorking(bool working);
    bool working() const { return m_working.load(std::memory_order_acquire); }
    bool timerRunning() const { return m_timer.joinable(); }
    // Main thread: runs the frame changes the frame thread asked for since the last call;
    // answers how many ran.
    int runScheduled();

    void draw();

    int index() const { return m_index; }
    int frameCount() const { return static_cast<int>(m_loadProgressImages.size()); }
    bool hasLaunchImage() const { return m_launch != nullptr; }
    const ofPoint& progressPosition() const { return m_position; }
    const ofRectangle& frame() const { return m_frame; }

private:
    void spawnTimer();
    std::string bundlePath(const std::string& name) const;
    // The first picture of the list that exists.
    std::unique_ptr<ofTexture> firstLaunchImage(const std::vector<std::string>& names) const;
    std::vector<std::string> launchImageList(const std::string& model, ofPoint& point, bool fallback) const;
    void readCoordinates();

    std::vector<std::unique_ptr<ofTexture>> m_loadProgressImages;
    ofTexture* m_progress = nullptr; // the frame on show, one of m_loadProgressImages
    int m_index = 0;
    std::atomic<bool> m_working{false};

    ofRectangle m_frame;
    SplashSurroundings m_surroundings;
    std::unique_ptr<ofTexture> m_launch;
    ofPoint m_position;
    std::thread::id m_mainThread;

    std::mutex m_lock; // guards m_scheduled, and the frame thread's sleep
    std::condition_variable m_wake;
    int m_scheduled = 0;
    std::thread m_timer;
};

} // namespace host
