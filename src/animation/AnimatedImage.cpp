/*
 * Shows a list of pictures one after another on an image widget, either running by time, once
 * after each random pause, or picked by an action. Reading the XML only collects paths and
 * durations; loading resources turns them into frames, and the timing and frame choice work on
 * those frames alone. The current index and the time spent on that frame carry the state from one
 * update to the next. The periodic kind switches the playing flag around the base update, while
 * the action moves the index through setFrame.
 */
#include "animation/AnimatedImage.h"

#include "animation/ActionXml.h"
#include "core/geom/Geometry.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"

#include <tinyxml.h>

#include <cctype>
#include <cmath>

namespace {

const ZTime kDefaultFrame = ZTime::fromSeconds(0.1);
} // namespace

// Splits the text after its leading sign, digits and dots, then matches the rest exactly: "250ms"
// gives 0.25 s, while "2 s" has the unit " s" and falls back to 0.1 s.
ZTime AnimatedImage::parseFrameDuration(const std::string& text)
{
    std::size_t end = 0;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                 ((text[end] == '-' || text[end] == '+') && end == 0)))
        ++end;
    float value = 0.0f;
    // The prefix may still be no number, as with "-" or "1.2.3", so the strict reader decides.
    if (end == 0 || !parseWholeFloat(text.substr(0, end), value))
        return kDefaultFrame;
    const std::string unit = text.substr(end);
    if (unit.empty() || unit == "s")
        return ZTime::fromSeconds(value);
    if (unit == "ms")
        return ZTime::fromMilliseconds(value);
    return kDefaultFrame;
}

void AnimatedImage::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    // The image widget reads the common attributes, the load priority and turns auto-size on
    // for a widget read with no size.
    ZImage::loadFromXml(basePath, element);
    if (!element)
        return;
    ActionAttrReader reader(element);
    m_defaultDuration = kDefaultFrame;
    if (reader.has("duration")) {
        const std::string text = reader.getString("duration", "");
        m_defaultDuration = parseFrameDuration(text);
    }
    // Read after "duration", so a valid rate wins over it: 25 gives 0.04 s a frame. An unreadable
    // rate comes back as 0 and ends in the log branch.
    if (reader.has("fps")) {
        const float fps = reader.getFloat("fps", 0.0f);
        if (fps > 0.0f)
            m_defaultDuration = ZTime::fromSeconds(1.0 / fps);
        else
            ofLog(OF_ERROR, "Layout '%s': animation '%s' has the frame rate '%s'; the frame time stays %g ms",
                  basePath.c_str(), getName().c_str(), reader.getString("fps", "").c_str(),
                  m_defaultDuration.milliseconds());
    }
    if (reader.has("loop"))
        m_loop = reader.getInt("loop", 1) != 0;
    if (reader.has("stopped"))
        m_playing = reader.getInt("stopped", 0) == 0;
    for (const TiXmlElement* frame = element->FirstChildElement("Frame"); frame;
         frame = frame->NextSiblingElement("Frame")) {
        const char* image = frame->Attribute("image");
        if (!image)
            continue;
        const char* duration = frame->Attribute("duration");
        // The widget's default stands in only for an absent duration; a text that does not parse
        // gives 0.1 s instead. The default must therefore be settled before this loop.
        m_sources.push_back(
            {resolvePath(basePath, image), duration ? parseFrameDuration(duration) : m_defaultDuration});
    }
}

void AnimatedImage::onLoadResources(bool async)
{
    ZImage::onLoadResources(async);
    // The index and the texture refer to the old frames, so they are dropped together with them.
    m_frames.clear();
    m_current.reset();
    clearTexture();
    ImageManager* images = pictureServices().getImageManager();
    for (const FrameSource& source : m_sources) {
        // An async load only queues the requests and adds no frames, so the widget has nothing to
        // play until a load with async false builds them.
        if (async) {
            if (images)
                images->loadImageAsync(source.path, false, false, getLoadPriority());
        } else {
            // A frame without a picture still takes its place, which keeps frame numbers and
            // timing in step with the sources.
            m_frames.push_back({images ? images->getImage(source.path) : nullptr, source.duration});
        }
    }
    m_elapsed = ZTime::zero;
}

// Frames and texture let go of the pictures before the manager is told to release them. The
// sources stay, so a later load can build the frames again.
void AnimatedImage::onUnloadResources()
{
    m_frames.clear();
    m_current.reset();
    clearTexture();
    if (ImageManager* images = pictureServices().getImageManager())
        for (const FrameSource& source : m_sources)
            images->releaseImage(source.path);
    ZImage::onUnloadResources();
}

void AnimatedImage::onShow()
{
    ZImage::onShow();
    showFirstFrame();
}

// Leaves the elapsed time as it is; a caller that wants the first frame to last its full time also
// calls restartClock.
void AnimatedImage::showFirstFrame()
{
    if (m_frames.empty())
        return;
    m_current = 0;
    showCurrent();
}

void AnimatedImage::showCurrent()
{
    if (m_current && *m_current < m_frames.size())
        setTexture(m_frames[*m_current].picture);
}

void AnimatedImage::setFrame(std::int32_t frame)
{
    if (frame < 0 || static_cast<std::size_t>(frame) >= m_frames.size())
        return;
    m_current = static_cast<std::size_t>(frame);
    showCurrent();
}

void AnimatedImage::update(const ZTime& dt)
{
    ZImage::update(dt);
    if (m_frames.empty()) {
        clearTexture();
        return;
    }
    if (!m_playing)
        return;
    if (!m_current)
        m_current = 0;
    m_elapsed += dt;
    const std::size_t n = m_frames.size();
    ZTime total;
    for (const Frame& frame : m_frames)
        total += frame.duration;
    // Whole passes of a loop end on the frame they began with; skipping them keeps a huge
    // step from walking every frame.
    if (m_loop && total > ZTime::zero && m_elapsed > total) {
        // With a total of 4 s, 10 s gives ceil(2.5) - 1 = 2 passes and leaves 2 s. Exactly 8 s
        // leaves 4 s rather than 0, matching the walk below, which leaves a frame only once its
        // time is exceeded.
        const double passes = std::ceil(m_elapsed / total) - 1.0;
        m_elapsed -= total * passes;
    }
    // At most one pass over the frames per update: frames that all last 0 would otherwise
    // keep the walk going for ever.
    bool changed = false;
    for (std::size_t steps = 0; steps < n && m_elapsed > m_frames[*m_current].duration; ++steps) {
        // The surplus is carried into the next frame, so uneven update steps do not stretch the
        // sequence.
        m_elapsed -= m_frames[*m_current].duration;
        changed = true;
        if (*m_current + 1 < n) {
            ++*m_current;
        } else if (m_loop) {
            m_current = 0;
        } else {
            // The index stays on the last frame, which remains shown; the cleared flag is also how
            // the periodic kind learns that its pass is over.
            m_playing = false;
            break;
        }
    }
    if (changed)
        showCurrent();
}

void PeriodicAnimatedImage::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    AnimatedImage::loadFromXml(basePath, element);
    if (element && element->Attribute("period")) {
        const ofPoint period = parsePoint(element->Attribute("period"), {basePath, getName() + " period"});
        // x is the mean and y the spread: 5 and 2 give pauses between 3 and 7 seconds.
        m_mean = period.x;
        m_spread = period.y;
        // Set after the base has read "loop" and "stopped", so a period overrides both. Without
        // looping, the base stops by itself after one pass.
        setLoop(false);
        setPlaying(false);
    }
}

void PeriodicAnimatedImage::drawCountdown()
{
    m_countdown = ZTime::fromSeconds(ofRandom(m_mean - m_spread, m_mean + m_spread));
}

void PeriodicAnimatedImage::onShow()
{
    AnimatedImage::onShow();
    drawCountdown();
    setPlaying(false);
}

// A countdown of zero or more means a pause is running; below zero, a pass is playing or has just
// ended. When the pass ends the base clears the playing flag, and the next update draws a new
// pause. A draw that comes out negative is drawn again in the same way.
void PeriodicAnimatedImage::update(const ZTime& dt)
{
    if (m_countdown >= ZTime::zero) {
        m_countdown -= dt;
        if (m_countdown < ZTime::zero) {
            restartClock();
            showFirstFrame();
            setPlaying(true);
        }
    } else if (!isPlaying()) {
        drawCountdown();
    }
    AnimatedImage::update(dt);
}

void ActionAniImage::apply(float p)
{
    AnimatedImage* image = getTypedTarget();
    if (!m_frames.empty() && image) {
        // Truncation keeps the last entry for the very end: with 4 entries, 0.5 gives 1.5 and so
        // entry 1. The cap below is needed because an easing such as bounce goes above 1.
        const auto k = static_cast<std::size_t>(static_cast<float>(m_frames.size() - 1) * p);
        image->setFrame(m_frames[std::min(k, m_frames.size() - 1)]);
    }
    // Runs even without frames or a target, so the action still ends.
    finishOnTime();
}

bool ActionAniImage::load(const TiXmlElement* element)
{
    bool ok = ActionTarget<AnimatedImage>::load(element);
    ActionAttrReader reader(element);
    m_frames.clear();
    if (element) {
        for (const TiXmlElement* frame = element->FirstChildElement("Frame"); frame;
             frame = frame->NextSiblingElement("Frame")) {
            ActionAttrReader frameReader(frame);
            m_frames.push_back(frameReader.getInt("idx", 0));
            // Each frame has its own reader, so its failure must be passed to the outer one for
            // load to answer false.
            if (!frameReader.ok())
                reader.fail("Frame", "idx");
        }
    }
    return ok && reader.ok();
}
