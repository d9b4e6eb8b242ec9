/*
 * Finds and loads a launch view's pictures from the bundle, then steps and draws a looping
 * animation over the launch picture. The constructor does all the loading: it picks the launch
 * picture by layout or model, collects the numbered frames, settles their position and starts the
 * frame thread if there are frames. That thread touches no picture; it only counts up m_scheduled
 * under m_lock. runScheduled() turns the count into update() calls, which move m_index and
 * m_progress, and draw() shows the frame m_progress points at.
 */
#include "linux/Splash.h"

#include "core/json/Json.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "linux/AtomicFile.h"
#include "linux/SplashPicture.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

namespace host {

namespace {

constexpr const char* kDescriptionFile = "data/ios.json";
constexpr const char* kCoordinatesFile = "splash/coordinates.txt";

bool isNumber(const JsonRef& value)
{
    return value.type() == JsonType::Integer || value.type() == JsonType::Float;
}

} // namespace

Splash::Splash(const ofRectangle& frame, SplashSurroundings surroundings)
    : m_frame(frame), m_surroundings(std::move(surroundings)), m_mainThread(std::this_thread::get_id())
{
    m_position.set(0, 0);
    if (m_surroundings.landscape) {
        const bool doubled = m_surroundings.screenScale > 1.0f;
        m_launch =
            loadImageGuessing(doubled ? "LaunchImage-700-Landscape@2x~ipad.png" : "LaunchImage-700-Landscape~ipad.png");
    } else {
        m_launch = firstLaunchImage(launchImageListForDevice(m_surroundings.deviceModel, m_position));
        if (!m_launch) {
            // The first list may have moved the position although none of its pictures loaded, so
            // the second starts from the origin again.
            m_position.set(0, 0);
            m_launch = firstLaunchImage(launchImageListForDevice("", m_position));
        }
    }
    if (!m_launch)
        ofLog(OF_WARNING, "splash: no launch picture for model \"%s\"; the view shows none",
              m_surroundings.deviceModel.c_str());

    // The frames must be numbered without a gap: with 01, 02 and 04 present, only the first two
    // are loaded.
    for (int i = 1; i <= kMaxFrames; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "load_anim_%02d", i);
        std::unique_ptr<ofTexture> picture = loadImageGuessing(name);
        if (!picture)
            break;
        m_loadProgressImages.push_back(std::move(picture));
    }
    // The landscape layout never asks the description, so it always reads the coordinates file; a
    // portrait description that gives no position, or (0, 0), leads here too.
    if (m_position.x == 0 && m_position.y == 0)
        readCoordinates();
    if (!m_loadProgressImages.empty()) {
        // The raw pointer stays valid because the frame list does not change after this point.
        m_progress = m_loadProgressImages.front().get();
        m_index = 0;
        setWorking(true);
    }
}

Splash::~Splash()
{
    // The frame thread uses this object's members, and destroying a std::thread that is still
    // joinable ends the process.
    setWorking(false);
}

std::string Splash::bundlePath(const std::string& name) const
{
    return m_surroundings.resourceFolder + "/" + name;
}

std::vector<std::string> Splash::launchImageListForDevice(const std::string& model, ofPoint& point) const
{
    return launchImageList(model, point, true);
}

std::vector<std::string> Splash::launchImageList(const std::string& model, ofPoint& point, bool fallback) const
{
    const std::string path = bundlePath(kDescriptionFile);
    std::string text;
    if (!readWholeFile(path, text)) {
        ofLog(OF_NOTICE, "splash: no description %s; no launch pictures by model", path.c_str());
        return {};
    }
    const Json description(text);
    if (description.hasError()) {
        ofLog(OF_ERROR, "splash: description %s does not parse (line %d: %s); no launch pictures by model",
              path.c_str(), description.errorLine(), description.errorMessage());
        return {};
    }
    const JsonRef entry = description.get(model);
    if (entry.isNullValue()) {
        // The fallback model is looked up once: a description without it ends here.
        if (!fallback)
            return {};
        const float w = m_surroundings.screenWidth;
        // 480 by 320 points gives 1.5 and the first phone; 568 by 320 gives 1.775 and the second,
        // as does a screen that reports no width.
        const bool threeToTwo = w > 0 && std::fabs(m_surroundings.screenHeight / w - 1.5f) < 0.01f;
        return launchImageList(threeToTwo ? "iPhone1,1" : "iPhone5,1", point, false);
    }
    std::vector<std::string> names;
    const JsonRef launch = entry.get("launch");
    for (int i = 0; launch.isArray() && i < launch.size(); ++i) {
        const JsonRef name = launch.at(i);
        if (name.type() == JsonType::String)
            names.push_back(name.toString());
        else
            ofLog(OF_WARNING, "splash: %s: \"%s\" launch entry %d is no name; skipped", path.c_str(), model.c_str(), i);
    }
    const JsonRef progress = entry.get("progress");
    if (progress.isArray()) {
        // Each coordinate is taken by itself: one that is absent or not a number leaves that half
        // of the point as the caller set it.
        if (progress.size() > 0 && isNumber(progress.at(0)))
            point.x = progress.at(0).asFloat();
        if (progress.size() > 1 && isNumber(progress.at(1)))
            point.y = progress.at(1).asFloat();
    }
    return names;
}

std::unique_ptr<ofTexture> Splash::loadImageGuessing(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    std::error_code error;
    for (const std::string& guess : {name, name + ".png"}) {
        const std::string path = bundlePath("splash/" + guess);
        // The error_code form makes a failed lookup count as no file instead of throwing. The
        // first file that exists decides: if it cannot be read, the other spelling is not tried.
        if (std::filesystem::is_regular_file(path, error))
            return loadSplashPicture(path);
    }
    return nullptr;
}

std::unique_ptr<ofTexture> Splash::firstLaunchImage(const std::vector<std::string>& names) const
{
    for (const std::string& name : names)
        if (std::unique_ptr<ofTexture> picture = loadImageGuessing(name))
            return picture;
    return nullptr;
}

void Splash::readCoordinates()
{
    const std::string path = bundlePath(kCoordinatesFile);
    std::string text;
    if (!readWholeFile(path, text))
        return; // none: the position stays at the origin
    // "12,34" splits into x 12 and y 34 at the first comma.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        ofLog(OF_ERROR, "splash: %s holds \"%s\", not two numbers joined by a comma; the position stays (0, 0)",
              path.c_str(), text.c_str());
        return;
    }
    const std::string_view all(text);
    m_position.x = readNumberOr<float>(all.substr(0, comma), 0.0f, {path, "x"});
    m_position.y = readNumberOr<float>(all.substr(comma + 1), 0.0f, {path, "y"});
}

void Splash::update()
{
    // m_index and m_progress have no lock, so they may change on the main thread only.
    if (std::this_thread::get_id() != m_mainThread) {
        ofLog(OF_ERROR, "splash: a frame change off the main thread is refused");
        return;
    }
    if (m_loadProgressImages.empty())
        return;
    // With 12 frames, index 11 goes to 12 % 12 = 0.
    m_index = (m_index + 1) % frameCount();
    m_progress = m_loadProgressImages[static_cast<std::size_t>(m_index)].get();
}

void Splash::setWorking(bool working)
{
    if (working) {
        // A thread that can still be joined is the sign of a running timer; assigning over it
        // would end the process.
        if (m_timer.joinable() || m_loadProgressImages.empty())
            return;
        m_working.store(true, std::memory_order_release);
        m_timer = std::thread([this] { spawnTimer(); });
        return;
    }
    {
        // The flag changes under the lock so the frame thread cannot check it, miss the notify and
        // then sleep a whole interval. The lock is given up before the join, since the thread
        // needs it to wake and leave.
        std::lock_guard lock(m_lock);
        m_working.store(false, std::memory_order_release);
    }
    m_wake.notify_all();
    if (m_timer.joinable())
        m_timer.join();
}

void Splash::spawnTimer()
{
    std::unique_lock lock(m_lock);
    while (m_working.load(std::memory_order_acquire)) {
        // Counted before the sleep, so the first change is asked for as soon as the thread starts.
        // The wait releases the lock, which lets runScheduled() collect the count meanwhile.
        ++m_scheduled;
        // Woken early by a stop, so stopping never waits out the interval.
        m_wake.wait_for(lock, kFrameInterval, [this] { return !m_working.load(std::memory_order_acquire); });
    }
}

int Splash::runScheduled()
{
    int count = 0;
    {
        std::lock_guard lock(m_lock);
        // Taking the count and zeroing it under one lock loses no request. After a stall of about
        // 0.3 s some three changes run in a row, so the animation keeps its pace by skipping
        // frames.
        count = std::exchange(m_scheduled, 0);
    }
    for (int i = 0; i < count; ++i)
        update();
    return count;
}

void Splash::draw()
{
    ofEnableAlphaBlending();
    ofSetColor(255, 255, 255, 255);
    if (m_launch)
        m_launch->draw(m_frame.x, m_frame.y, m_frame.width, m_frame.height);
    if (m_progress != nullptr)
        m_progress->draw(m_frame.x + m_position.x, m_frame.y + m_position.y, m_progress->getWidth(),
                         m_progress->getHeight());
}

} // namespace host
