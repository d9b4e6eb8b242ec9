/*
 * Builds the planet picture from two files of the current image set and keeps it in step with the
 * planet's elements. Loading reads the scale and the layer list, makes one picture per layer under
 * a root widget and attaches each to PlanetLogic by name. Preloading later queues the same image
 * paths from the remembered layers. Showing refreshes which layers are visible, while the placing
 * of the root and of the clouds is done once, guarded by properties on the widget.
 */
#include "planet/PlanetWidget.h"

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "planet/PlanetImage.h"
#include "planet/PlanetLogic.h"
#include "planet/PlanetServices.h"
#include "render/image/ImageManager.h"
#include "render/widgets/Angle.h"
#include "render/widgets/PictureServices.h"

#include <tinyxml.h>

#include <cstdio>

namespace {

// Reads a planet file of the current image set; false when it is missing or empty.
bool readImageSetFile(const char* name, std::string& path, std::string& text)
{
    const Application* application = Application::instance();
    // The path is filled in even when the read then fails, so that loadFromXml can name the file
    // in its warning; without an application it stays empty.
    path = application != nullptr ? application->imageSetPath(name, 0) : std::string();
    Device* device = Device::instance();
    return !path.empty() && device != nullptr && device->readResourceFile(path, text) && !text.empty();
}

} // namespace

float PlanetWidget::readMetaScale()
{
    std::string path;
    std::string text;
    if (!readImageSetFile(kMetaFile, path, text))
        return 1.0f;
    TiXmlDocument document(path);
    if (!parseXml(document, text)) {
        ofLog(OF_ERROR, "Planet meta file %s is not XML (%s); the planet keeps scale 1.", path.c_str(),
              document.ErrorDesc());
        return 1.0f;
    }
    const float scale = getAttrFloat(document.RootElement(), "scale", 1.0f);
    // Written as a negation so that NaN, for which the comparison is false, is refused along with
    // 0 and negative scales.
    if (!(scale > 0.0f)) {
        ofLog(OF_ERROR, "Planet meta file %s: scale %g is not above 0; the planet keeps scale 1.", path.c_str(),
              static_cast<double>(scale));
        return 1.0f;
    }
    return scale;
}

void PlanetWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    // A root that is already there is kept: building again would add a second one and attach the
    // elements to new pictures.
    if (findChild(kRootName, true) != nullptr)
        return;
    const float metaScale = readMetaScale();
    std::string path;
    std::string text;
    if (!readImageSetFile(PlanetLogic::kPlanetFile, path, text)) {
        ofLog(OF_WARNING, "Planet file %s could not be read; the planet picture has no layers.",
              path.empty() ? PlanetLogic::kPlanetFile : path.c_str());
        return;
    }
    std::vector<PlanetLayerInfo> layers;
    if (readPlanetLayers(text, path, layers))
        buildLayers(layers, metaScale);
}

void PlanetWidget::buildLayers(const std::vector<PlanetLayerInfo>& layers, float metaScale)
{
    Widget* root = addOwnedChild(std::make_unique<Widget>(kRootName));
    root->setScale(metaScale);
    const float contentScale = PlanetServices::instance().getScreenGeometry().contentScale;
    const float divisor = contentScale != 0.0f ? contentScale : 1.0f;
    PlanetLogic& logic = PlanetLogic::instance();
    for (const PlanetLayerInfo& layer : layers) {
        auto picture = std::make_unique<PlanetImage>(layer.name);
        picture->setImagePath(planetLayerImagePath(layer.path));
        picture->setLoadPriority(layer.prior);
        // Only positions are divided by the content scale: with a scale of 2 a layer at x 300
        // lands at 150, while its width and height are used as the file gives them.
        const float x = layer.x / divisor;
        const float y = layer.y / divisor;
        // A layer needs both sizes for a fixed rectangle; if either is 0 the picture sizes itself
        // and only its position is set.
        if (layer.width != 0 && layer.height != 0) {
            const ofRectangle rect(x, y, static_cast<float>(layer.width), static_cast<float>(layer.height));
            picture->setOriginalRect(rect);
            picture->setRect(rect);
        } else {
            picture->setAutoSize(true);
            picture->setPosition(x, y);
        }
        picture->storeColor();
        // The move leaves picture empty, so the returned pointer is the one to hand to the logic;
        // the root owns the widget.
        Widget* added = root->addOwnedChild(std::move(picture), kDefaultZ, false);
        // Lower case, as the planet's elements are named.
        logic.attachWidget(toLower(layer.name), added);
    }
    // Kept for preload, which needs the paths and priorities again.
    m_layers = layers;
}

void PlanetWidget::preload(std::vector<Widget*>& queue, bool async)
{
    Widget::preload(queue, async);
    if (!async)
        return;
    ImageManager* images = pictureServices().getImageManager();
    if (images == nullptr)
        return;
    // The pictures load by path; queueing the same key makes one load per picture.
    for (const PlanetLayerInfo& layer : m_layers)
        images->loadImageAsync(planetLayerImagePath(layer.path), false, false, layer.prior);
}

void PlanetWidget::onShow()
{
    Widget::onShow();
    initClouds();
    // Placed before the early return below, so visibility is refreshed on each show and not just
    // the first. Elements without a picture are skipped.
    for (const auto& [name, element] : PlanetLogic::instance().getElements()) {
        if (Widget* picture = element->getWidget())
            picture->setVisible(element->isOpened() && element->isShown());
    }
    Widget* root = findChild(kRootName, true);
    // The size is multiplied by the root's scale further down; a second pass would shrink or
    // enlarge the widget again.
    if (root == nullptr || getBool("init", false))
        return;
    setProperty("init", "1");
    const ofRectangle bounds = getBounds();
    const float s = root->getScale().x;
    // The widget takes the scaled size and the root is centred on its middle. Bounds of 1000 by
    // 800 at the origin with scale 0.5 give a pivot of (250, 200) and a size of 500 by 400; root
    // bounds of 1000 by 800 then put the root at (-250, -200).
    const ofPoint pivot(bounds.x + bounds.width * s * 0.5f, bounds.y + bounds.height * s * 0.5f);
    setPivot(pivot);
    const ofRectangle& rect = getRect();
    setSize(ofRectangle(rect.x, rect.y, bounds.width * s, bounds.height * s));
    const ofRectangle& rootBounds = root->getBounds();
    root->setPosition(pivot.x - rootBounds.width * 0.5f, pivot.y - rootBounds.height * 0.5f);
}

void PlanetWidget::initClouds()
{
    // onShow calls this each time; without the flag the clouds would jump to a new random angle on
    // every show.
    if (getBool("init_cloud", false))
        return;
    setProperty("init_cloud", "1");
    const ofRectangle& bounds = getBounds();
    const ofPoint centre(bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f);
    for (int i = 1; i <= kMaxClouds; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "cloud_%02d", i);
        ZImage* cloud = childAs<ZImage>(this, name);
        // The first missing number ends the search: with cloud_01, cloud_02 and cloud_04 in the
        // layout, the last gets no pivot or animation.
        if (cloud == nullptr)
            break;
        // The pivot is measured from the cloud's own position: with the centre at (500, 400) and a
        // cloud at (100, 50) it is (400, 350), so the cloud circles the planet and does not spin
        // in place.
        cloud->setPivot(centre - cloud->getPosition());
        // The seeded source: a replay turns the clouds alike.
        cloud->setRotation(Angle::fromDegrees(ofRandom(0.0f, 360.0f)));
        cloud->setXmlFile(kCloudAnimationFile);
        // Called by hand because, on the way here from onShow, Widget::onShow ran before the cloud
        // had its animation file.
        cloud->onShow();
    }
}
