#pragma once

#include "render/widgets/Flip.h"
#include "render/widgets/ImageGeometry.h"
#include "render/widgets/TexturePart.h"
#include "render/widgets/Widget.h"

#include <string>

class ScalingImage;

// A widget that shows one picture: a rectangle of an image of the ImageManager drawn into
// its bounds stretched, filled or fitted, optionally mirrored. The picture is named by a
// path and fetched when the widget's resources load; a widget without a size in its XML
// takes the size of its picture.
class ZImage : public Widget, public Flip {
public:
    ZImage() = default;
    explicit ZImage(const std::string& name) : Widget(name) { }
    // A reference still held is not given back here: the image manager may be gone already.
    ~ZImage() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void drawContent() override;
    // The widget's own fit, then the picture size is forced; always true.
    bool fitToChildren(bool visibleOnly = false) override;
    // Asynchronous: warms the image manager's cache. Synchronous: takes the picture (one
    // reference, given back on unload).
    void onLoadResources(bool async) override;
    void onUnloadResources() override;
    void arrangeChildren() override;

    // The whole image; not counted by the widget.
    virtual void setTexture(ScalingImage* image);
    virtual ScalingImage* getTexture() const;
    // The drawn part becomes empty; the size stays.
    virtual void clearTexture();
    // With auto size (or force): the size of the drawn part, else the rect as read.
    virtual void updateSizeFromTexture(bool force);

    // Stored only; the picture loads with the next resources load.
    void setImagePath(const std::string& path) { m_imagePath = path; }
    const std::string& getImagePath() const { return m_imagePath; }
    void setTexturePart(const TexturePart& part);
    const TexturePart& getTexturePart() const { return m_part; }
    void setAutoSize(bool autoSize);
    bool isAutoSize() const { return m_autoSize; }
    void setContentMode(int mode) { m_contentMode = mode; }
    int getContentMode() const { return m_contentMode; }
    void setLoadPriority(int priority) { m_loadPriority = priority; }
    int getLoadPriority() const { return m_loadPriority; }

protected:
    // The picture (mirrored, in the content mode) into the bounds, in opaque white.
    void drawPicture();

private:
    void releaseHeldImage();

    std::string m_imagePath;
    bool m_autoSize = false;
    TexturePart m_part;
    int m_loadPriority = 0;
    int m_contentMode = imagegeometry::kStretch;
    // The path whose reference this widget holds, "" when none: a failed load holds
    // nothing, and a path changed while shown must not give back the wrong picture.
    std::string m_heldPath;
};
