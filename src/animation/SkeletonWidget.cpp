/*
 * Shows a Spine skeleton as a widget. onShow loads the atlas and skeleton data and runs the
 * scenario, update advances and poses the skeleton, drawContent turns the pose into textured quads
 * and triangles, and onHide frees it all. Atlas, data, skeleton, state and buffer are built
 * together in load and dropped together in unload; update and drawContent return early without
 * them. Commands are JSON, from the scenario or from the event named in the layout, and both kinds
 * go through runCommands.
 */
#include "animation/SkeletonWidget.h"

#include "Spine/AnimationState.h"
#include "Spine/Skeleton.h"
#include "Spine/SkeletonJson.h"
#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "render/gl/OGLVertexBuffer.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

#include <cmath>
#include <vector>

namespace {

bool readResource(const std::string& path, std::string& out)
{
    Device* device = Device::instance();
    out.clear();
    // An empty file counts as unreadable too, so callers never parse an empty text.
    if (!device || path.empty() || !device->readResourceFile(path, out) || out.empty()) {
        ofLog(OF_ERROR, "skeleton: cannot read '%s'", path.c_str());
        return false;
    }
    return true;
}

// The multiplier is a fraction (0..1) like the runtime's colours.
std::uint8_t channel(float skeleton, float slot, float attachment, float multiplier)
{
    // A slot at 0.5 with all else at 1 gives 127.5, cut to 127. The clamp keeps values outside 0
    // to 255 from being converted to a byte, where they would not fit.
    const float value = skeleton * slot * attachment * multiplier * 255.0f;
    return static_cast<std::uint8_t>(std::clamp(std::trunc(value), 0.0f, 255.0f));
}

} // namespace

SpineTexture::SpineTexture(const std::string& pagePath) : m_name(imageNameOf(pagePath))
{
    if (ImageManager* images = pictureServices().getImageManager())
        m_image = images->getImage(m_name, false);
}

SpineTexture::~SpineTexture()
{
    // Only a picture that the constructor really got is given back, under the same name. The
    // manager is asked for again and may be null by now.
    if (m_image) {
        if (ImageManager* images = pictureServices().getImageManager())
            images->releaseImage(m_name);
    }
}

// Drops everything up to the folder below the "resolution" one, so the image name does not depend
// on the picture set: "data/resolution/hd/ui/hero.png" gives "/ui/hero.png", with its leading
// slash. A path without that structure is returned unchanged.
std::string SpineTexture::imageNameOf(const std::string& pagePath)
{
    const auto folder = pagePath.find("resolution");
    if (folder == std::string::npos)
        return pagePath;
    const auto setStart = pagePath.find_first_of("/\\", folder);
    if (setStart == std::string::npos)
        return pagePath;
    const auto nameStart = pagePath.find_first_of("/\\", setStart + 1);
    if (nameStart == std::string::npos)
        return pagePath;
    return pagePath.substr(nameStart);
}

SkeletonWidget::SkeletonWidget()
{
    // This setting belongs to the Skeleton class, not to one object, so it holds for all
    // skeletons.
    skel::Skeleton::setYDown(true);
}

SkeletonWidget::~SkeletonWidget()
{
    // Listening stops first, so no command list can reach the widget while it is being taken
    // apart.
    unlistenAll();
    unload();
}

void SkeletonWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    // Once a skeleton is loaded, its paths and settings are not read again.
    if (!element || m_skeleton)
        return;
    const std::string atlas = getAttrString(element, "atlas", "");
    const std::string data = getAttrString(element, "data", "");
    Application* application = Application::instance();
    if (!atlas.empty())
        m_atlasPath = application ? application->foundImageSetPath(atlas) : atlas;
    if (!data.empty())
        m_dataPath = application ? application->resourcePath(data) : data;
    // The present values serve as defaults, so an absent attribute keeps what was set before.
    m_baseScale = getAttrFloat(element, "base_scale", m_baseScale);
    m_eventName = getAttrString(element, "event", m_eventName);
    if (const TiXmlElement* scenario = element->FirstChildElement("Scenario"))
        setScenario(getElementText(scenario, ""));
}

void SkeletonWidget::setPaths(const std::string& atlasPath, const std::string& dataPath)
{
    m_atlasPath = atlasPath;
    m_dataPath = dataPath;
}

void SkeletonWidget::setScenario(const std::string& json)
{
    // Broken JSON is stored all the same; runCommands returns at once when it meets it.
    m_scenario = std::make_unique<Json>(json);
}

void SkeletonWidget::onShow()
{
    Widget::onShow();
    if (!m_eventName.empty())
        listen(m_eventName);
    if (!m_atlasPath.empty() && !m_dataPath.empty())
        load();
    // Has to follow load, because play and add need the state that load creates. It runs on every
    // show, so the scenario starts afresh each time.
    if (m_scenario)
        runCommands(*m_scenario);
}

void SkeletonWidget::onDeactivate()
{
    // Commands stop here, but the skeleton stays loaded until onHide.
    unlistenAll();
    Widget::onDeactivate();
}

void SkeletonWidget::onHide()
{
    unload();
    Widget::onHide();
}

bool SkeletonWidget::load()
{
    if (m_atlas)
        unload();
    std::string text;
    if (!readResource(m_atlasPath, text))
        return false;
    // Each page takes its size from the picture actually loaded, which the page then keeps alive
    // through its texture.
    m_atlas = skel::Atlas::read(text, m_atlasPath, [](skel::AtlasPage& page) -> std::unique_ptr<skel::PageTexture> {
        auto texture = std::make_unique<SpineTexture>(page.path);
        if (!texture->image())
            return nullptr;
        page.width = static_cast<int>(texture->image()->getWidth());
        page.height = static_cast<int>(texture->image()->getHeight());
        return texture;
    });
    // The same string is reused for the second file. Any failure from here on unloads, so no
    // half-built skeleton is left behind.
    if (!m_atlas || !readResource(m_dataPath, text)) {
        unload();
        return false;
    }
    m_data = skel::readSkeletonJson(text, *m_atlas, m_dataPath);
    if (!m_data) {
        unload();
        return false;
    }
    m_skeleton = std::make_unique<skel::Skeleton>(*m_data);
    m_state = std::make_unique<skel::AnimationState>(*m_data);
    // Runs while the animation state is at work, so it only copies name and text into the queue
    // that update empties afterwards. Other kinds of event are dropped.
    m_state->setListener([this](skel::EventType type, const skel::TrackEntry&, const skel::Event* event) {
        if (type != skel::EventType::Event || !event || !event->data)
            return;
        m_pendingEvents.emplace_back(event->data->name, event->data->text);
    });
    m_skeleton->flipX = isFlipX();
    m_skeleton->flipY = isFlipY();
    m_skeleton->setToSetupPose();
    // The root bone goes to 0,0 so that the skeleton hangs on the widget's own origin. This must
    // come after the setup pose, which would overwrite it, and before the world transform, which
    // is computed from it.
    m_skeleton->bones()[0].x = 0.0f;
    m_skeleton->bones()[0].y = 0.0f;
    m_skeleton->updateWorldTransform();
    // The size grows with the number of slots, 160 for 20 of them; max keeps it above zero for a
    // skeleton without slots.
    if (Device* device = Device::instance())
        m_buffer =
            device->createVertexBuffer(static_cast<unsigned>(8 * std::max<std::size_t>(1, m_data->slots.size())));
    return true;
}

void SkeletonWidget::unload()
{
    // Users go before what they were built from: state and skeleton before the data, and the data
    // before the atlas whose regions its attachments point to. Calling this with nothing loaded
    // does no harm.
    m_pendingEvents.clear();
    m_state.reset();
    m_skeleton.reset();
    m_data.reset();
    m_atlas.reset();
    m_buffer.reset();
}

void SkeletonWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    if (!m_skeleton || !m_state)
        return;
    const float seconds = static_cast<float>(dt.toSeconds());
    // The order matters: the state advances, apply writes its pose into the bones, and only then
    // can world transforms be computed. m_timeScale slows or speeds the animation state alone, so
    // at 0.5 a step of 0.1 s moves it by 0.05 s.
    m_skeleton->update(seconds);
    m_state->update(seconds * m_timeScale);
    m_state->apply(*m_skeleton);
    m_skeleton->updateWorldTransform();
    // Sent once the runtime is done: a receiver may command, hide or unload this widget.
    std::vector<std::pair<std::string, std::string>> events;
    // Swapped into a local list because a receiver may unload the widget, which clears
    // m_pendingEvents during the loop.
    events.swap(m_pendingEvents);
    for (auto& [name, text] : events)
        dispatchNamedEvent(name, this, &text);
}

void SkeletonWidget::play(const std::string& name, bool loop)
{
    // Before load there is no state, and the request is dropped rather than kept for later.
    if (!name.empty() && m_state)
        m_state->setAnimation(m_track, name, loop);
}

void SkeletonWidget::add(const std::string& name, bool loop, float delay)
{
    // Unlike play, which replaces what is on the track, this queues the animation behind it.
    if (!name.empty() && m_state)
        m_state->addAnimation(m_track, name, loop, delay);
}

void SkeletonWidget::applyFlip()
{
    // Nothing is lost without a skeleton, as load copies the flip flags itself.
    if (!m_skeleton)
        return;
    m_skeleton->flipX = isFlipX();
    m_skeleton->flipY = isFlipY();
    // Bones and slots return to the setup pose, and the next update poses them again with the new
    // flip.
    m_skeleton->setBonesToSetupPose();
    m_skeleton->setSlotsToSetupPose();
}

void SkeletonWidget::setFlip(bool flipX, bool flipY)
{
    // The base call stores the flags first, since applyFlip reads them back through isFlipX and
    // isFlipY.
    Flip::setFlip(flipX, flipY);
    applyFlip();
}

void SkeletonWidget::setFlipX(bool flip)
{
    Flip::setFlipX(flip);
    applyFlip();
}

void SkeletonWidget::setFlipY(bool flip)
{
    Flip::setFlipY(flip);
    applyFlip();
}

void SkeletonWidget::runCommands(const Json& commands)
{
    if (commands.hasError())
        return;
    // Commands run in document order, so a "play" followed by an "add" builds a sequence. An
    // unknown id is passed over.
    for (JsonRef command = commands.firstChild(); !command.isNull(); command.next()) {
        const std::string id = command.get("id").toString("");
        if (id == "play") {
            // A missing "ani" gives an empty name, which play ignores, and a missing "loop" plays
            // once.
            play(command.get("ani").toString(""), command.get("loop").isTrue());
        } else if (id == "add") {
            add(command.get("ani").toString(""), command.get("loop").isTrue(), command.get("delay").asFloatOr(0.0f));
        } else if (id == "clear") {
            if (m_state)
                m_state->clearTrack(m_track);
        } else if (id == "flip") {
            // An axis that is not given keeps its flip: {"id":"flip","x":true} leaves y as it was.
            setFlip(command.get("x").asBoolOr(isFlipX()), command.get("y").asBoolOr(isFlipY()));
        } else if (id == "timeScale") {
            m_timeScale = command.get("scale").asFloatOr(m_timeScale);
        }
    }
}

bool SkeletonWidget::processEvent(Event* event)
{
    if (!event || m_eventName.empty() || event->name != m_eventName)
        return false;
    // Only a JSON parameter is a command list; any other kind is ignored.
    if (const Json* commands = event->paramAs<Json>())
        runCommands(*commands);
    return false;
}

void SkeletonWidget::setBlend(int mode)
{
    if (mode == m_blend)
        return;
    // Shapes gathered so far belong to the old mode and must be drawn before the switch. The
    // buffer has to exist, which drawContent checks before its first call.
    m_buffer->flush();
    m_blend = mode;
    if (mode == 1)
        ofEnableAdditiveBlending();
    else
        ofEnableAlphaBlending();
}

void SkeletonWidget::drawContent()
{
    if (!m_buffer || !m_skeleton)
        return;
    ofSetColor(255, 255, 255, 255);
    const ofColor multiplier = ofGetStyle().colorMultiplier;
    // A content scale of 2 with a base scale of 4 draws at half size. A base scale of 0 means no
    // scaling and avoids the division.
    const float s = m_baseScale == 0.0f ? 1.0f : widgetServices().getContentScale() / m_baseScale;
    // Takes alpha blending as already on, the state that the end of this method leaves behind.
    m_blend = 0;
    const skel::Color& tint = m_skeleton->color;
    std::vector<float> world;
    // Draw order can differ from slot order, and later entries cover earlier ones.
    for (int index : m_skeleton->drawOrder) {
        const skel::Slot& slot = m_skeleton->slots()[index];
        const skel::Attachment* attachment = slot.attachment;
        if (!attachment || !m_skeleton->computeWorldVertices(slot, world))
            continue;
        VertexBuffer::Vertex vertex;
        vertex.r = channel(tint.r, slot.color.r, attachment->color.r, multiplier.r);
        vertex.g = channel(tint.g, slot.color.g, attachment->color.g, multiplier.g);
        vertex.b = channel(tint.b, slot.color.b, attachment->color.b, multiplier.b);
        vertex.a = channel(tint.a, slot.color.a, attachment->color.a, multiplier.a);
        const skel::AtlasRegion& region = *attachment->region;
        // The cast holds because the callback in load creates no other kind of page texture.
        const auto* texture = static_cast<const SpineTexture*>(m_atlas->pages()[region.page].texture.get());
        ScalingImage* image = texture ? texture->image() : nullptr;
        // Texture coordinates go to the buffer in pixels of the picture.
        float extentU = 1.0f;
        float extentV = 1.0f;
        if (image) {
            ofTexture& gl = image->getTextureReference();
            // A texture that was allocated but is no longer valid is loaded again before its size
            // is read.
            if (gl.isAllocated() && !gl.isValid())
                image->reloadTexture();
            // A region edge at 0.5 on a picture 512 pixels wide becomes 256. Without a picture the
            // extents stay 1.
            extentU = gl.getTextureData().width;
            extentV = gl.getTextureData().height;
        }
        setBlend(slot.data->blend == skel::BlendMode::Additive ? 1 : 0);
        if (attachment->type == skel::AttachmentType::Region) {
            VertexBuffer::Quad quad;
            quad.image = image;
            // Read in pairs, the corners run (u, v2), (u, v), (u2, v), (u2, v2), which has to
            // match the order of the corners in world.
            const float us[4] = {region.u, region.u, region.u2, region.u2};
            const float vs[4] = {region.v2, region.v, region.v, region.v2};
            for (int i = 0; i < 4; ++i) {
                // Copies the colour first; done later, it would wipe out the position and texture
                // coordinates.
                quad.vertices[i] = vertex;
                quad.vertices[i].x = world[2 * i] * s;
                quad.vertices[i].y = world[2 * i + 1] * s;
                quad.vertices[i].u = us[i] * extentU;
                quad.vertices[i].v = vs[i] * extentV;
            }
            m_buffer->addQuad(quad);
            continue;
        }
        VertexBuffer::Triangle triangle;
        triangle.image = image;
        // Every three indices form a triangle and a leftover one or two are ignored: 7 indices
        // give two triangles. Writing t + 2 avoids subtracting from an unsigned size, which would
        // wrap for an empty list.
        for (std::size_t t = 0; t + 2 < attachment->triangles.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                const int i = attachment->triangles[t + k];
                VertexBuffer::Vertex& out = triangle.vertices[k];
                out = vertex;
                out.x = world[2 * i] * s;
                out.y = world[2 * i + 1] * s;
                // Mesh coordinates are fractions of the region, not of the page. With u at 0.2 and
                // u2 at 0.6, a value of 0.5 lands at 0.4, or 200 on a picture 500 pixels wide.
                out.u = (region.u + attachment->uvs[2 * i] * (region.u2 - region.u)) * extentU;
                out.v = (region.v + attachment->uvs[2 * i + 1] * (region.v2 - region.v)) * extentV;
            }
            m_buffer->addTriangle(triangle);
        }
    }
    // The last batch must go out before alpha blending returns, or additive shapes in it would be
    // drawn in the wrong mode.
    m_buffer->flush();
    ofEnableAlphaBlending();
}
