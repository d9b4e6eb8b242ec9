/*
 * Loads, sizes and draws one picture inside a widget. The XML supplies a path, an optional source
 * rectangle and a content mode; a synchronous resource load turns the path into m_part, which
 * pairs the image with the rectangle to draw, and drawing works from m_part. The reference taken
 * from the image manager is tracked by m_heldPath, apart from m_imagePath, which may change in
 * between. The picture reaches the widget's size through updateSizeFromTexture, so m_part has to
 * be set before that call.
 */
#include "render/widgets/ZImage.h"

#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"

#include <tinyxml.h>

void ZImage::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    const ofRectangle& rect = getRect();
    // Both sides must be zero: a rect of 0 × 50 does not turn auto size on. The update changes
    // something here only if a texture is already set.
    if (rect.width == 0.0f && rect.height == 0.0f) {
        m_autoSize = true;
        updateSizeFromTexture(false);
    }

    const std::string image = getAttrString(element, "image", "");
    if (!image.empty())
        m_imagePath = resolvePath(basePath, image);
    if (const char* texRect = element->Attribute("tex_rect"); texRect != nullptr && !m_imagePath.empty()) {
        int v[4] = {0, 0, 0, 0};
        (void)parseIntList(texRect, v, 4);
        // The image follows at load time. A width or height of 0 makes the load take the whole
        // image instead.
        m_part = TexturePart(nullptr, ofRectangle(static_cast<float>(v[0]), static_cast<float>(v[1]),
                                                  static_cast<float>(v[2]), static_cast<float>(v[3])));
    }
    // Without the attribute the mode set before stays, and no warning is logged.
    if (const char* mode = element->Attribute("content_mode"); mode != nullptr) {
        const std::string text = mode;
        m_contentMode = text == "AspectFit"    ? imagegeometry::kAspectFit
                        : text == "AspectFill" ? imagegeometry::kAspectFill
                                               : imagegeometry::kStretch;
        if (m_contentMode == imagegeometry::kStretch)
            ofLog(OF_WARNING, "%s: image \"%s\": content_mode \"%s\" is neither AspectFit nor AspectFill; stretched",
                  basePath.c_str(), getName().c_str(), text.c_str());
    }
    m_loadPriority = getAttrInt(element, "prior", 0);
    setFlip(getAttrInt(element, "flip_x", 0) != 0, getAttrInt(element, "flip_y", 0) != 0);
}

void ZImage::onLoadResources(bool async)
{
    Widget::onLoadResources(async);
    if (m_imagePath.empty())
        return;
    ImageManager* images = pictureServices().getImageManager();
    if (images == nullptr) {
        ofLog(OF_ERROR, "image \"%s\" (%s): no image manager to load \"%s\" from", getName().c_str(),
              getSourceFile().c_str(), m_imagePath.c_str());
        return;
    }
    if (async) {
        // Nothing is held and m_part stays as it is, so a synchronous call has to follow before
        // the picture of this path can be drawn.
        images->loadImageAsync(m_imagePath, false, false, m_loadPriority);
        return;
    }
    // Fetched before the old reference is given back, so reloading the same path does not leave it
    // without a reference in between.
    ScalingImage* image = images->getImage(m_imagePath, false);
    // A second load without an unload in between keeps one reference only.
    releaseHeldImage();
    if (image != nullptr)
        m_heldPath = m_imagePath;
    if (m_part.rect.width == 0.0f || m_part.rect.height == 0.0f)
        m_part = TexturePart(image);
    else
        m_part.image = image;
    updateSizeFromTexture(false);
}

void ZImage::onUnloadResources()
{
    // Without a path the picture came from setTexture or setTexturePart and is left alone. Only
    // the image pointer is cleared, so the rect of a tex_rect still applies at the next load.
    if (!m_imagePath.empty()) {
        releaseHeldImage();
        m_part.image = nullptr;
        updateSizeFromTexture(false);
    }
    Widget::onUnloadResources();
}

// Forgets the path even when there is no manager, so a second call does nothing.
void ZImage::releaseHeldImage()
{
    if (m_heldPath.empty())
        return;
    if (ImageManager* images = pictureServices().getImageManager())
        images->releaseImage(m_heldPath);
    m_heldPath.clear();
}

void ZImage::arrangeChildren()
{
    Widget::arrangeChildren();
}

void ZImage::setTexture(ScalingImage* image)
{
    m_part = TexturePart(image);
    updateSizeFromTexture(false);
}

ScalingImage* ZImage::getTexture() const
{
    return m_part.image;
}

void ZImage::clearTexture()
{
    m_part = TexturePart();
}

void ZImage::setTexturePart(const TexturePart& part)
{
    m_part = part;
    updateSizeFromTexture(false);
}

// Turning auto size off keeps the current size, since the update then returns at once.
void ZImage::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    updateSizeFromTexture(false);
}

bool ZImage::fitToChildren(bool visibleOnly)
{
    Widget::fitToChildren(visibleOnly);
    // Forced, so the picture's size wins even with auto size off; without a texture the result of
    // the base fit stands.
    updateSizeFromTexture(true);
    return true;
}

void ZImage::updateSizeFromTexture(bool force)
{
    if (!m_autoSize && !force)
        return;
    if (getTexture() == nullptr)
        return;
    const ofRectangle original = getOriginalRect();
    // Comes down to force, or an original rect with neither width nor height. Original 0 × 0 with
    // a 64 × 32 part gives 64 × 32 at the current position; original 100 × 0 without force puts
    // back the rect as read, position included.
    const bool takePicture =
        (original.width != 0.0f && force) || (original.width == 0.0f && (original.height == 0.0f || force));
    if (takePicture) {
        const ofRectangle& rect = getRect();
        setRect(ofRectangle(rect.x, rect.y, m_part.rect.width, m_part.rect.height));
    } else {
        setRect(original);
    }
}

void ZImage::drawContent()
{
    Widget::drawContent();
    const ofRectangle& bounds = getBounds();
    if (m_part.image == nullptr || bounds.width == 0.0f || bounds.height == 0.0f)
        return;
    drawPicture();
}

// Needs a non-null m_part.image, which the callers check first.
void ZImage::drawPicture()
{
    ofSetColor(255, 255, 255, 255);
    const ofRectangle& bounds = getBounds();
    const ofRectangle source = mirrorRectByFlip(this, m_part.rect);
    const ofRectangle target = imagegeometry::contentRect(m_contentMode, bounds.width, bounds.height, source);
    m_part.image->drawSubsection(target.x, target.y, target.width, target.height, source.x, source.y, source.width,
                                 source.height);
}
