#include "app/AppFrame.h"

#include "animation/ActionLoader.h"
#include "app/AnimationServices.h"
#include "app/AppGameServices.h"
#include "app/ImageSetChoice.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "game/ConditionTypes.h"
#include "game/GameFlow.h"
#include "render/GlContextProvider.h"
#include "render/font/FontManager.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"
#include "render/image/ImageManager.h"
#include "render/widgets/AffineTransform2D.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/DataWidgetFactories.h"
#include "render/widgets/GroupImagesManager.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"

#include <GLES/gl.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstring>

void registerApplicationTypes()
{
    registerWidgetTypes();
    registerImageWidgetTypes();
    registerTextAndButtonTypes();
    registerDataWidgetTypes();
    registerAnimationFactories(FactoryRegistry::instance());
    registerConditionTypes();
}

AppFrame::AppFrame(Application& application, bool startImageLoader)
    : m_application(application), m_startImageLoader(startImageLoader)
{
    m_application.setFrame(this);
    m_gameServices = std::make_unique<AppGameServices>(*this);
    m_application.setServices(m_gameServices.get());
    setPictureServices(this);
}

AppFrame::~AppFrame()
{
    uninstallAnimationServices();
    setPictureServices(nullptr);
    if (FontManager::instance() == m_fontManager.get())
        FontManager::setInstance(nullptr);
    m_application.setServices(nullptr);
    m_application.setFrame(nullptr);
}

std::vector<std::string> AppFrame::listFolder(const std::string& path) const
{
    std::vector<std::string> names;
    Device* device = Device::instance();
    std::vector<Device::DirectoryEntry> entries;
    if (device == nullptr || !device->listDirectory(path, entries))
        return names;
    for (const Device::DirectoryEntry& entry : entries)
        if (!entry.name.empty() && entry.name[0] != '.')
            names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

void AppFrame::checkTextureSizes()
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Mesa names the OES extension for what the original platform calls limited NPOT.
    const bool npot = extensions != nullptr
                      && (std::strstr(extensions, "GL_APPLE_texture_2D_limited_npot") != nullptr
                          || std::strstr(extensions, "GL_OES_texture_npot") != nullptr);
    ofSetTexturePowerOfTwo(!npot);
}

void AppFrame::createImageManager()
{
    m_imageManager = std::make_unique<ImageManager>(nullptr, m_startImageLoader);
    m_imageManager->setResourceFolder(m_application.getResourceFolder());
    installAnimationServices(m_imageManager.get());
}

void AppFrame::chooseAspect()
{
    ScreenMetrics& metrics = ScreenMetrics::instance();
    const auto name = imageset::chooseAspect(listFolder(m_application.resourcePath("aspect")),
                                             metrics.getUsableWidth(), metrics.getUsableHeight());
    if (!name) {
        ofLog(OF_FATAL_ERROR, "Cannot find proper aspect for current resolution; build fail");
        return;
    }
    m_application.setAspectFolder(*name);
    const auto size = imageset::parseSize(*name);
    if (size) {
        metrics.setVirtualSize(size->first, size->second);
        m_root.setRect(ofRectangle(0, 0, static_cast<float>(size->first), static_cast<float>(size->second)));
    }
}

void AppFrame::chooseImageSet()
{
    ScreenMetrics& metrics = ScreenMetrics::instance();
    const auto name = imageset::chooseImageSet(listFolder(m_application.resourcePath("resolution")),
                                               metrics.getVirtualWidth(), metrics.getVirtualHeight(),
                                               metrics.getUsableWidth(), metrics.getUsableHeight());
    if (!name || !m_imageManager) {
        ofLog(OF_FATAL_ERROR, "Cannot find proper images for current resolution; build fail");
        return;
    }
    m_imageManager->setDirectory({*name, 1.0f}, 0);
    std::string text;
    Device* device = Device::instance();
    const std::string fallback = m_application.imageSetPath("fallback.xml");
    // A set without fallbacks is normal: no file, nothing said.
    if (device != nullptr && device->resourceFileExists(fallback) && device->readResourceFile(fallback, text)) {
        TiXmlDocument document;
        parseXml(document, text);
        const TiXmlElement* root = document.Error() ? nullptr : document.RootElement();
        if (document.Error())
            ofLog(OF_ERROR, "fallback.xml of %s: %s", name->c_str(), document.ErrorDesc());
        if (root != nullptr && std::strcmp(root->Value(), "Fallback") == 0) {
            int level = 1;
            for (const TiXmlElement* e = root->FirstChildElement("Resolution"); e != nullptr;
                 e = e->NextSiblingElement("Resolution"), ++level) {
                const char* value = e->Attribute("value");
                double upscale = 1.0;
                if (e->QueryDoubleAttribute("upscale", &upscale) != TIXML_SUCCESS)
                    upscale = 1.0;
                m_imageManager->setDirectory({value != nullptr ? value : "", static_cast<float>(upscale)}, level);
            }
        }
    }
    const auto size = imageset::parseSize(*name);
    metrics.setContentScale(std::min(static_cast<float>(size->second) / static_cast<float>(metrics.getVirtualHeight()),
                                     static_cast<float>(size->first) / static_cast<float>(metrics.getVirtualWidth())));
}

void AppFrame::loadShrinkList()
{
    Device* device = Device::instance();
    if (device == nullptr || !m_imageManager)
        return;
    std::string devices;
    const std::string devicesPath = m_application.imageSetPath("shrink_images_devices.txt");
    if (!device->resourceFileExists(devicesPath) || !device->readResourceFile(devicesPath, devices))
        return;
    const std::string file = imageset::findShrinkList(devices, device->getDeviceDesc());
    std::string list;
    const std::string listPath = m_application.imageSetPath(file);
    if (file.empty() || !device->resourceFileExists(listPath) || !device->readResourceFile(listPath, list))
        return;
    for (const auto& [image, factor] : imageset::parseShrinkList(list))
        m_imageManager->setImageShrink(image, factor);
}

void AppFrame::loadFonts()
{
    m_fontManager = std::make_unique<FontManager>();
    FontManager::setInstance(m_fontManager.get());
    m_fontManager->readConfig(m_application.imageSetPath("fontconfig.xml"));
    m_fontManager->setScale(std::max(1.0f, std::ceil(ScreenMetrics::instance().getFitScale())));
}

void AppFrame::loadLayouts()
{
    // The screens' layout manager reads "layouts.xml"; until it exists the screens are
    // only requested by name.
}

void AppFrame::loadGameFlow()
{
    if (!m_gameFlow)
        m_gameFlow = std::make_unique<GameFlow>();
    m_gameFlow->load();
}

void AppFrame::reloadFonts(const std::string& language, const std::string& charactersInUse)
{
    if (m_fontManager)
        m_fontManager->reloadForLanguage(language, charactersInUse);
}

void AppFrame::loadGroupImages()
{
    if (!m_groupImages)
        m_groupImages = std::make_unique<GroupImagesManager>();
    if (!m_groupImages->isLoaded())
        m_groupImages->load(m_application.imageSetPath("groups/groups.xml"));
}

std::optional<std::string> AppFrame::imageDirectory(int priority) const
{
    if (!m_imageManager || priority < 0 || priority >= m_imageManager->directoryCount())
        return std::nullopt;
    return m_imageManager->getDirectory(priority).path;
}

void AppFrame::updateScreens(const ZTime& dt)
{
    if (m_currentScreen != nullptr)
        m_currentScreen->update(dt);
}

void AppFrame::updateRoot(const ZTime& dt)
{
    m_root.update(dt);
}

void AppFrame::draw()
{
    ofSetHexColor(0xFFFFFFFF);
    ofPushMatrix();
    const ScreenMetrics& metrics = ScreenMetrics::instance();
    if (metrics.getOffsetX() != 0 || metrics.getOffsetY() != 0)
        ofTranslate(static_cast<float>(metrics.getOffsetX()), static_cast<float>(metrics.getOffsetY()));
    if (metrics.getFitScale() != 1.0f)
        ofScale(metrics.getFitScale(), metrics.getFitScale());
    ofEnableAlphaBlending();
    if (m_currentScreen != nullptr)
        m_currentScreen->draw();
    m_root.draw();
    ofPopMatrix();
}

void AppFrame::rootTouch(TouchPhase phase, const ofPoint& point)
{
    switch (phase) {
    case TouchPhase::Down: (void)m_root.touchDown(point); break;
    case TouchPhase::Moved: m_root.touchMoved(point); break;
    case TouchPhase::Up: m_root.touchUp(point); break;
    case TouchPhase::Cancelled: m_root.touchCancelled(point); break;
    }
}

void AppFrame::rootTouches(TouchPhase phase, const TouchMap& touches)
{
    switch (phase) {
    case TouchPhase::Down: (void)m_root.touchesDown(touches); break;
    case TouchPhase::Moved: m_root.touchesMoved(touches); break;
    case TouchPhase::Up: m_root.touchesUp(touches); break;
    case TouchPhase::Cancelled: m_root.touchesCancelled(touches); break;
    }
}

bool AppFrame::rootHasChildren() const
{
    return !m_root.getChildren().empty();
}

void AppFrame::screenTouch(TouchPhase phase, const ofPoint& point)
{
    if (m_currentScreen == nullptr)
        return;
    switch (phase) {
    case TouchPhase::Down: (void)m_currentScreen->touchDown(point); break;
    case TouchPhase::Moved: m_currentScreen->touchMoved(point); break;
    case TouchPhase::Up: m_currentScreen->touchUp(point); break;
    case TouchPhase::Cancelled: m_currentScreen->touchCancelled(point); break;
    }
}

void AppFrame::screenTouches(TouchPhase phase, const TouchMap& touches)
{
    if (m_currentScreen == nullptr)
        return;
    switch (phase) {
    case TouchPhase::Down: (void)m_currentScreen->touchesDown(touches); break;
    case TouchPhase::Moved: m_currentScreen->touchesMoved(touches); break;
    case TouchPhase::Up: m_currentScreen->touchesUp(touches); break;
    case TouchPhase::Cancelled: m_currentScreen->touchesCancelled(touches); break;
    }
}

void AppFrame::requestScreen(const std::string& name, const std::string& transition)
{
    m_requests.push_back(name);
    ofLog(OF_NOTICE, "screen requested: %s%s%s", name.c_str(), transition.empty() ? "" : " with ",
          transition.c_str());
}

void AppFrame::resetScreens()
{
    m_busy = false;
}

void AppFrame::setCurrentScreen(Widget* screen, const std::string& name)
{
    m_currentScreen = screen;
    m_currentName = name;
}

bool AppFrame::purgeUnused()
{
    if (!m_imageManager)
        return false;
    (void)m_imageManager->purgeUnused();
    return true;
}

void AppFrame::clearXmlCache()
{
    XmlDocumentCache::instance().clear();
}

ofRectangle AppFrame::getScreenRect()
{
    const ScreenMetrics& metrics = ScreenMetrics::instance();
    return metrics.screenToVirtualRect(ofRectangle(0, 0, static_cast<float>(metrics.getScreenWidth()),
                                                   static_cast<float>(metrics.getScreenHeight())));
}
