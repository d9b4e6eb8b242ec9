/*
 * Builds a flip-book from an XML document and plays it in a loop. loadFromXml reads the events and
 * finds the document, loadAnimation makes a hidden child widget for each Frame, and buildNodes
 * fills it with a tree of images. On every update, step turns the total time into a frame index,
 * swaps the visible frame and fires the events whose point was passed. Textures are fetched once
 * per path, shared by all nodes through m_textures and released in the destructor.
 */
#include "animation/SWFAnim.h"

#include "animation/ActionXml.h"
#include "animation/AnimatedImage.h"
#include "core/app/Application.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/text/NumberReader.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "render/image/ImageManager.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZImage.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDefaultFps = 30.0f;

// "ui/main/a.xml" gives "ui/main", and a name without a slash gives the empty string.
std::string folderOf(const std::string& file)
{
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

} // namespace

SWFAnim::SWFAnim() = default;

SWFAnim::SWFAnim(const std::string& name) : Widget(name)
{
}

SWFAnim::~SWFAnim()
{
    ImageManager* images = pictureServices().getImageManager();
    // One release for each path matches the single getImage that textureFor made for it.
    for (const auto& [path, image] : m_textures)
        if (image && images)
            images->releaseImage(path);
}

float SWFAnim::sanitiseFps(float fps)
{
    // step divides by the frame rate, so zero, negative, NaN and infinite rates must not get
    // through.
    return std::isfinite(fps) && fps > 0.0f ? fps : kDefaultFps;
}

AffineTransform2D SWFAnim::parseMatrix(const std::string& text, const NumberSource& source)
{
    std::vector<std::string> pieces;
    splitString(pieces, text, " ,;\t\n\r", true);
    AffineTransform2D m;
    if (pieces.empty())
        return m;
    if (pieces.size() < 6) {
        ofLog(OF_ERROR, "%.*s: %.*s: matrix \"%s\" has fewer than six numbers; the node is not moved.",
              static_cast<int>(source.file.size()), source.file.data(), static_cast<int>(source.item.size()),
              source.item.data(), text.c_str());
        return m;
    }
    float numbers[6];
    for (std::size_t i = 0; i < 6; ++i) {
        // NAN is the fallback because no accepted piece can equal it, which lets the next check
        // tell a refusal from a real number.
        const float number = readNumberOr<float>(pieces[i], NAN, source);
        // A refused piece (logged) leaves the whole matrix unused: its other numbers mean nothing alone.
        if (std::isnan(number))
            return m;
        numbers[i] = number;
    }
    m.a = numbers[0];
    m.b = numbers[1];
    m.c = numbers[2];
    m.d = numbers[3];
    m.tx = numbers[4];
    m.ty = numbers[5];
    return m;
}

// The x scale is the length of (a, c) and the y scale that of (b, d). For example a=0, b=3, c=-2,
// d=0 gives a rotation of 90 degrees and a scale of 2 by 3.
SWFAnim::NodePlacement SWFAnim::placementFor(const AffineTransform2D& m)
{
    NodePlacement placement;
    placement.position = ofPoint(m.tx, m.ty);
    // atan2 keeps the angle right for any x scale (arcsin(c) alone only holds for scale 1).
    float radians = std::atan2(-m.c, m.a);
    // Only NaN in the matrix leads here, as atan2 of 0 and 0 is simply 0.
    if (!std::isfinite(radians))
        radians = 0.0f;
    placement.rotation = Angle::fromDegrees(radians * 180.0f / static_cast<float>(M_PI));
    placement.scale = ofPoint(std::sqrt(m.a * m.a + m.c * m.c), std::sqrt(m.b * m.b + m.d * m.d));
    return placement;
}

void SWFAnim::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (!element)
        return;
    ActionAttrReader reader(element);
    const std::string ani = reader.getString("ani", "");
    m_autoPlay = reader.getInt("autoPlay", 1) != 0;
    for (const TiXmlElement* e = element->FirstChildElement("Event"); e; e = e->NextSiblingElement("Event")) {
        const char* id = e->Attribute("id");
        // An event without an id has no name to be sent under and is skipped.
        if (!id || !*id)
            continue;
        auto event = std::make_unique<EventInfo>();
        event->name = id;
        ActionAttrReader eventReader(e);
        // A missing percent reads as -1 and is clamped to 0, so the event fires with the first
        // frame of a loop.
        event->percent = std::clamp(eventReader.getFloat("percent", -1.0f), 0.0f, 1.0f);
        // clamp lets NaN through, because both of its comparisons are false for it.
        if (!std::isfinite(event->percent))
            event->percent = 0.0f;
        event->once = eventReader.getInt("once", 0) != 0;
        const char* text = e->GetText();
        if (text && *text)
            event->parameter = std::make_unique<Json>(text);
        m_events.push_back(std::move(event));
    }
    if (ani.empty())
        return;
    Application* app = Application::instance();
    const std::string file = resolvePath(basePath, ani);
    const std::string path = app ? app->aspectPath(file) : file;
    // The document belongs to the cache and is not deleted here.
    TiXmlDocument* document = XmlDocumentCache::instance().get(path);
    const TiXmlElement* root = document ? document->FirstChildElement() : nullptr;
    if (!root) {
        ofLog(OF_ERROR, "SWFAnim '%s': the animation '%s' cannot be read", getName().c_str(), path.c_str());
        return;
    }
    loadAnimation(basePath, root);
}

void SWFAnim::loadAnimation(const std::string& basePath, const TiXmlElement* root)
{
    if (const TiXmlElement* frames = root->FirstChildElement("Frames")) {
        for (const TiXmlElement* f = frames->FirstChildElement("Frame"); f; f = f->NextSiblingElement("Frame")) {
            const char* id = f->Attribute("id");
            auto* frame = new Widget(id ? id : "");
            frame->setOwnedByParent(true);
            buildNodes(basePath, f, frame);
            // Every frame starts hidden; only the one at m_current may be visible.
            frame->setVisible(false);
            addChild(frame, 0, true);
            // These pointers serve only to switch frames, and document order is the playing order.
            m_frames.push_back(frame);
        }
    }
    float fps = kDefaultFps;
    if (const TiXmlElement* fpsElement = root->FirstChildElement("FPS"))
        if (const char* text = fpsElement->GetText())
            fps = readNumberOr<float>(text, kDefaultFps, {xmlFileName(fpsElement), "FPS"});
    m_fps = sanitiseFps(fps);
    // In seconds: 45 frames at 30 per second last 1.5.
    m_duration = static_cast<float>(m_frames.size()) / m_fps;
    m_current = 0;
    // step changes visibility only when the index changes, so frame 0 has to be shown here to
    // agree with m_current.
    if (!m_frames.empty())
        m_frames[0]->setVisible(true);
}

ScalingImage* SWFAnim::textureFor(const std::string& path)
{
    auto found = m_textures.find(path);
    if (found != m_textures.end())
        return found->second;
    ImageManager* images = pictureServices().getImageManager();
    ScalingImage* image = images ? images->getImage(path, false) : nullptr;
    // A picture that could not be had is not remembered, so the next node naming it asks again.
    if (image)
        m_textures[path] = image;
    return image;
}

// Calls itself for the Node elements inside a Node, so the image tree mirrors the nesting in the
// document.
void SWFAnim::buildNodes(const std::string& basePath, const TiXmlElement* parentElement, Widget* parent)
{
    for (const TiXmlElement* n = parentElement->FirstChildElement("Node"); n; n = n->NextSiblingElement("Node")) {
        const char* name = n->Attribute("name");
        auto* image = new ZImage(name ? name : "");
        image->setOwnedByParent(true);
        const char* color = n->Attribute("color");
        const std::string item = "Node " + std::string(name ? name : "");
        // A missing or unreadable colour becomes opaque white, which leaves the picture untinted.
        image->setColor(color ? parseHexOr(color, 0xffffffffu, {xmlFileName(n), item + " color"}) : 0xffffffffu);
        const char* texture = n->Attribute("texture");
        if (texture && *texture) {
            // Texture paths start from the folder of the layout file, not that of the animation
            // document.
            const std::string path = joinPath(folderOf(basePath), texture);
            if (ScalingImage* picture = textureFor(path))
                image->setTexture(picture);
        }
        // No matrix means the identity: position 0,0, no rotation and scale 1.
        const char* matrix = n->Attribute("matrix");
        const NodePlacement placement =
            placementFor(parseMatrix(matrix ? matrix : "", {xmlFileName(n), item + " matrix"}));
        image->setPosition(placement.position);
        image->setRotation(placement.rotation);
        image->setScale(placement.scale);
        // The matrix turns and scales about the node's own origin, so the pivot has to lie there
        // too.
        image->setPivot(ofPoint(0.0f, 0.0f));
        parent->addChild(image, 0, true);
        buildNodes(basePath, n, image);
    }
}

void SWFAnim::onShow()
{
    Widget::onShow();
}

void SWFAnim::update(const ZTime& dt)
{
    Widget::update(dt);
    // step needs at least one frame: it takes the index modulo the count and reads
    // m_frames[m_current].
    if (!m_frames.empty())
        step(dt);
}

void SWFAnim::step(const ZTime& dt)
{
    // The index comes from the total time, not from counting updates, so a slow update skips
    // frames. At 30 per second with 4 frames, 0.25 s is 7.5 frame times, cut to 7, which is frame
    // 3.
    m_elapsed = m_elapsed + dt;
    const double frameTime = 1.0 / static_cast<double>(m_fps);
    const auto count = static_cast<std::int64_t>(m_frames.size());
    double whole = std::trunc(m_elapsed.toSeconds() / frameTime);
    if (!std::isfinite(whole) || whole < 0.0)
        whole = 0.0;
    // The frame index never goes negative, whatever time came in.
    const auto index =
        static_cast<std::size_t>(static_cast<std::int64_t>(std::fmod(whole, static_cast<double>(count))));
    if (index != m_current) {
        m_frames[m_current]->setVisible(false);
        m_frames[index]->setVisible(true);
        m_current = index;
    }
    // Stays below 1: four frames give 0, 0.25, 0.5 and 0.75.
    const float progress = static_cast<float>(index) / static_cast<float>(count);
    // Progress lower than the mark means the loop has wrapped. Going back to -1 rather than 0 lets
    // events at 0 fire again.
    if (progress < m_mark)
        m_mark = -1.0f;
    if (m_mark < progress) {
        // The range excludes the old mark and includes the new progress, so an event is not
        // repeated while its frame stays up. A jump from 0.25 to 0.75 also fires an event at 0.5.
        for (auto& event : m_events)
            if (event->percent > m_mark && event->percent <= progress)
                fire(*event);
        m_mark = progress;
    }
}

void SWFAnim::fire(EventInfo& event)
{
    // Looping does not reset fireCount, so "once" means once for this widget, not once per loop.
    if (event.once && event.fireCount > 0)
        return;
    if (event.parameter)
        dispatchNamedEvent(event.name, this, event.parameter.get());
    else
        dispatchNamedEvent(event.name, this);
    ++event.fireCount;
}
