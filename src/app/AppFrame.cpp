/*
 * Owns the managers behind the picture and the sound and connects them to the Application, which
 * drives them through the frame interface. The loading steps build on one another: the aspect
 * gives the virtual size, the image set is chosen against that size, and fonts and other sheets
 * are then read from the chosen set. Screen requests go to the switcher, which calls back here as
 * its delegate to get screens from the layout manager. Dialogs hang under a separate root widget,
 * drawn over the screen. A damaged vital file is remembered, and a page naming it then takes the
 * screens' place.
 */
#include "app/AppFrame.h"
#include "core/time/StartupTimeline.h"

#include "achievements/screen/AchievementsScreenRegistration.h"
#include "ads/AdsRegistration.h"
#include "ads/VideoAdManager.h"
#include "animation/ActionLoader.h"
#include "animation/MessageActions.h"
#include "animation/PostProcess.h"
#include "animation/particles/ParticleEffect.h"
#include "app/AnimationServices.h"
#include "app/AppCommands.h"
#include "app/AppGameServices.h"
#include "app/AppGoods.h"
#include "app/AppMessageBoxes.h"
#include "app/AppOptionsServices.h"
#include "app/AppPlay.h"
#include "app/AppPortrait.h"
#include "app/AppProgress.h"
#include "app/AppScreenServices.h"
#include "app/ImageSetChoice.h"
#include "app/ScreenMetrics.h"
#include "audio/AudioSetup.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "bonus/BonusRegistration.h"
#include "core/app/Application.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/FactoryRegistry.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "game/GameTypes.h"
#include "game/LogicEpisode.h"
#include "goods/GoodsRegistration.h"
#include "online/OnlineRegistration.h"
#include "online/RemoteNotification.h"
#include "play/PlayRegistration.h"
#include "play/pictures/ElementImagesManager2.h"
#include "progress/ProgressRegistration.h"
#include "promo/PromoRegistrations.h"
#include "puzzles/PuzzleRegistration.h"
#include "render/GlContextProvider.h"
#include "render/font/FontManager.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"
#include "render/image/ImageManager.h"
#include "render/widgets/AffineTransform2D.h"
#include "render/widgets/ButtonServices.h"
#include "render/widgets/GroupImagesManager.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "screens/Layout.h"
#include "screens/LayoutDamagedFiles.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenTypes.h"
#include "screens/ZMessageBox.h"
#include "screens/ZMessageBoxManager.h"
#include "screens/menus/PlayMenuLandscape.h"
#include "shop/ShopRegistration.h"
#include "universe/UniverseRegistrations.h"

#include <GLES/gl.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstring>

void registerApplicationTypes()
{
    // One function per subsystem, in the order of the families they mostly register:
    // widgets, games, screens, actions, goods (screen switch animations come with the
    // screens). No name is registered by two of them, so the order decides nothing yet.
    registerWidgetTypes();
    // Without it every "unlocked_if" and "create_if" of the games file was taken as false.
    installConditionExpressions();
    // Game types come after the condition expressions installed above.
    registerGameTypes();
    registerScreenTypes(FactoryRegistry::instance());
    registerAnimationFactories(FactoryRegistry::instance());
    registerGoodsTypes();
    registerShopTypes();
    registerBonusTypes();
    registerRemoteNotificationTypes();
    registerOnlineTypes();
    registerAdsTypes();
    registerPromoTypes();
    registerPlayTypes();
    registerProgressTypes();
    registerPuzzleTypes();
    registerAchievementsScreenTypes();
    registerUniverseTypes();
}

// The action trees' sounds and voices go to the sound bank.
class SoundBankPlayer : public ISoundPlayer {
public:
    // Only a reference is kept, so the sound bank must outlive this player. AppFrame declares
    // m_sounds before m_actionSounds, and members are destroyed in reverse order, which keeps that
    // true.
    explicit SoundBankPlayer(SoundManager& sounds) : m_sounds(sounds) { }
    void playSound(const std::string& name, bool loop) override { m_sounds.playSound(name, loop); }
    void playVoice(const std::string& name, bool loop) override { m_sounds.playVoice(name, loop); }

private:
    SoundManager& m_sounds;
};

// Members are built in the order of their declaration, not of this list. AppScreenServices
// therefore receives *this before the sounds, the music and the helpers made in the body exist,
// and its constructor must not reach for them.
AppFrame::AppFrame(Application& application, bool startImageLoader)
    : m_application(application),
      m_startImageLoader(startImageLoader),
      m_messageBoxes(std::make_unique<ZMessageBoxManager>()),
      m_services(std::make_unique<AppScreenServices>(application, *this)),
      m_sounds(std::make_unique<SoundManager>()),
      m_music(std::make_unique<MusicManager>()),
      m_actionSounds(std::make_unique<SoundBankPlayer>(*m_sounds)),
      m_videoAds(std::make_unique<VideoAdManager>())
{
    // The commands take the boxes by reference, so the boxes are made first; the declaration order
    // also destroys the commands before them.
    m_boxes = std::make_unique<AppMessageBoxes>(m_application, *this);
    m_commands = std::make_unique<AppCommands>(m_application, *this, *m_boxes);
    m_switcher.setDelegate(this);
    // The frame is known to the application before the helpers below are built, so one that asks
    // the application for its frame during construction gets this one.
    m_application.setFrame(this);
    m_gameServices = std::make_unique<AppGameServices>(m_application, *this);
    m_application.setServices(m_gameServices.get());
    m_options = std::make_unique<AppOptionsServices>(m_application, *this);
    m_progress = std::make_unique<AppProgress>(m_application, *this);
    m_portrait = std::make_unique<AppPortrait>(m_application, *this);
    m_play = std::make_unique<AppPlay>(m_application, *this);
    setPictureServices(this);
    m_services->install();
    // These callbacks capture this and use m_music when called, so the destructor has to replace
    // them before the members go.
    m_services->setMusic([this] { return m_music->getCurrentPlayListName(); },
                         [this](const std::string& name) { m_music->setPlayList(name); });
    m_services->setAudio(m_music.get(), m_sounds.get());
    buttonServices().playSound = [this](const std::string& name, bool loop) { m_sounds->playSound(name, loop); };
    setSoundPlayer(m_actionSounds.get());
}

// Takes back what the constructor and the later steps handed out. Raw pointers and callbacks
// registered elsewhere would outlive the members they lead to, so they are withdrawn here, while
// those members still exist.
AppFrame::~AppFrame()
{
    // Boxes still up or queued go first, silently: what was kept for them goes with them.
    m_dialogs.closeAll(true);
    setSoundPlayer(nullptr);
    buttonServices().playSound = nullptr;
    m_services->setMusic(nullptr, nullptr);
    m_services->setAudio(nullptr, nullptr);
    m_services->uninstall();
    // The name may still stand for a screen that willChange registered, and the screens go with
    // the layout manager.
    CommandHandlerRegistry::instance().unregisterHandler("cur_layout", nullptr);
    // The hosted dialogs belong to their owners; only the links to the root go.
    for (Dialog* dialog : m_hostedDialogs)
        dialog->removeFromParent();
    m_hostedDialogs.clear();
    m_messageBoxes->clearAll();
    // The switcher is destroyed only after this body has run; without a delegate it can no longer
    // call into a frame that is being taken apart.
    m_switcher.setDelegate(nullptr);
    uninstallAnimationServices();
    setPictureServices(nullptr);
    // The global font manager is cleared only while it is still this frame's own; one installed by
    // somebody else stays in place.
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
    // A missing device and a folder that cannot be listed both give an empty list, so callers see
    // no difference between them and an empty folder.
    if (device == nullptr || !device->listDirectory(path, entries))
        return names;
    // Names that start with a dot are left out, which covers hidden files as well as the "." and
    // ".." entries.
    for (const Device::DirectoryEntry& entry : entries)
        if (!entry.name.empty() && entry.name[0] != '.')
            names.push_back(entry.name);
    // The order in which a file system lists its entries is not fixed; sorting gives the choosers
    // the same input on every run.
    std::sort(names.begin(), names.end());
    return names;
}

void AppFrame::checkTextureSizes()
{
    // Needs a current GL context: without one glGetString returns null. That counts as no support,
    // and textures are then kept to power-of-two sizes, which every GLES 1 device accepts.
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Mesa names the OES extension for what the original platform calls limited NPOT.
    const bool npot =
        extensions != nullptr && (std::strstr(extensions, "GL_APPLE_texture_2D_limited_npot") != nullptr ||
                                  std::strstr(extensions, "GL_OES_texture_npot") != nullptr);
    ofSetTexturePowerOfTwo(!npot);
}

void AppFrame::createImageManager()
{
    // Has to run before chooseImageSet and loadShrinkList: without the manager the first logs a
    // fatal error and the second returns without doing anything.
    m_imageManager = std::make_unique<ImageManager>(nullptr, m_startImageLoader);
    m_imageManager->setResourceFolder(m_application.getResourceFolder());
    installAnimationServices();
}

void AppFrame::chooseAspect()
{
    ScreenMetrics& metrics = ScreenMetrics::instance();
    // The folder names under "aspect" are the candidates, matched against the usable part of the
    // screen. With no match the aspect folder, the virtual size and the root rectangle all keep
    // their earlier values.
    const auto name = imageset::chooseAspect(listFolder(m_application.resourcePath("aspect")), metrics.getUsableWidth(),
                                             metrics.getUsableHeight());
    if (!name) {
        ofLog(OF_FATAL_ERROR, "Cannot find proper aspect for current resolution; build fail");
        return;
    }
    m_application.setAspectFolder(*name);
    // The folder is taken even when no size can be read from its name; only the virtual size and
    // the root rectangle are then left unchanged. The root spans the virtual size, so dialogs are
    // laid out in virtual units and scaled in draw().
    const auto size = imageset::parseSize(*name);
    if (size) {
        metrics.setVirtualSize(size->first, size->second);
        m_root.setRect(ofRectangle(0, 0, static_cast<float>(size->first), static_cast<float>(size->second)));
    }
}

void AppFrame::chooseImageSet()
{
    // The virtual size is both an input to the choice and the divisor of the content scale below,
    // so chooseAspect must have run first.
    ScreenMetrics& metrics = ScreenMetrics::instance();
    const auto name =
        imageset::chooseImageSet(listFolder(m_application.resourcePath("resolution")), metrics.getVirtualWidth(),
                                 metrics.getVirtualHeight(), metrics.getUsableWidth(), metrics.getUsableHeight());
    if (!name || !m_imageManager) {
        ofLog(OF_FATAL_ERROR, "Cannot find proper images for current resolution; build fail");
        return;
    }
    // Level 0 is the chosen set at its natural scale. It is entered before the fallback file is
    // looked for, because imageSetPath is asked for a path inside the chosen set.
    m_imageManager->setDirectory({*name, 1.0f}, 0);
    std::string text;
    Device* device = Device::instance();
    const std::string fallback = m_application.imageSetPath("fallback.xml");
    // A set without fallbacks is normal: no file, nothing said.
    if (device != nullptr && device->resourceFileExists(fallback) && device->readResourceFile(fallback, text)) {
        TiXmlDocument document;
        parseXml(document, text);
        // A document with a parse error is not walked at all, even if part of it was read; the set
        // then simply has no fallbacks.
        const TiXmlElement* root = document.Error() ? nullptr : document.RootElement();
        if (document.Error())
            ofLog(OF_ERROR, "fallback.xml of %s: %s", name->c_str(), document.ErrorDesc());
        if (root != nullptr && std::strcmp(root->Value(), "Fallback") == 0) {
            // Level 0 is taken, so fallbacks count from 1 in file order: two Resolution elements
            // become levels 1 and 2. An element without a value still uses up its level, with an
            // empty path.
            int level = 1;
            for (const TiXmlElement* e = root->FirstChildElement("Resolution"); e != nullptr;
                 e = e->NextSiblingElement("Resolution"), ++level) {
                const char* value = e->Attribute("value");
                double upscale = 1.0;
                // The query fails both for a missing attribute and for one that is not a number,
                // and in either case the scale is set to 1.
                if (e->QueryDoubleAttribute("upscale", &upscale) != TIXML_SUCCESS)
                    upscale = 1.0;
                m_imageManager->setDirectory({value != nullptr ? value : "", static_cast<float>(upscale)}, level);
            }
        }
    }
    const auto size = imageset::parseSize(*name);
    // The smaller ratio wins, so the scale is one that both sides of the set can supply. For a
    // virtual size of 1000 by 500 and a set of 2000 by 750 the ratios are 1.5 in height and 2 in
    // width, and the result is 1.5.
    metrics.setContentScale(std::min(static_cast<float>(size->second) / static_cast<float>(metrics.getVirtualHeight()),
                                     static_cast<float>(size->first) / static_cast<float>(metrics.getVirtualWidth())));
}

void AppFrame::loadShrinkList()
{
    // Works in two steps: a table in the image set leads from the device's description to the name
    // of a list, and that list gives a factor for single images. A missing file at either step
    // means that nothing is shrunk, and nothing is logged here.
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
    // The empty name is tested first, so a device without a list never leads to a read of the bare
    // folder path.
    if (file.empty() || !device->resourceFileExists(listPath) || !device->readResourceFile(listPath, list))
        return;
    for (const auto& [image, factor] : imageset::parseShrinkList(list, listPath))
        m_imageManager->setImageShrink(image, factor);
}

void AppFrame::loadFonts()
{
    m_fontManager = std::make_unique<FontManager>();
    // The global pointer does not own the manager; m_fontManager does, and the destructor clears
    // the pointer again.
    FontManager::setInstance(m_fontManager.get());
    const std::string path = m_application.imageSetPath("fontconfig.xml");
    m_fontManager->readConfig(path);
    // Without its fonts no screen has a word on it: the player is told instead.
    const std::optional<FontManager::Section> common = m_fontManager->section("common");
    // A missing or empty common section blames the configuration itself; only when there is one
    // are the font files checked, and the first damaged one is named.
    if (!common || common->empty())
        markDamaged(path);
    else if (const std::optional<std::string> damaged = m_fontManager->firstDamagedFontFile())
        markDamaged(*damaged);
    // The scale is rounded up to a whole number and is at least 1: a fit scale of 0.8 gives 1, 1.3
    // gives 2 and 2.0 stays 2. Glyphs are thus made no smaller than they are drawn.
    m_fontManager->setScale(std::max(1.0f, std::ceil(ScreenMetrics::instance().getFitScale())));
}

void AppFrame::loadLayouts()
{
    m_layoutManager = std::make_unique<LayoutManager>();
    const std::string path = m_application.aspectPath("layouts.xml");
    Device* device = Device::instance();
    std::string text;
    bool loaded = false;
    // Without a device the layout manager opens the file by itself; otherwise the text is read
    // through the device's resources and the path is handed over along with it.
    if (device == nullptr) {
        loaded = m_layoutManager->loadConfig(path);
    } else if (!device->readResourceFile(path, text)) {
        ofLog(OF_ERROR, "Screens: cannot read %s; no screens are described.", path.c_str());
    } else {
        loaded = m_layoutManager->loadConfigText(text, path);
    }
    // A file that could not be read and one that could not be understood both arrive here with
    // loaded still false.
    if (!loaded)
        markDamaged(path);
}

void AppFrame::markDamaged(const std::string& path)
{
    // Only the first damage counts. Later calls leave here, so the page names the file that failed
    // first and the start-up writes are settled only once from this method.
    if (!m_damagedFile.empty())
        return;
    // The start stops at the page: the player's files stay as they were, though the settings
    // and saves were asked to be written before the damage showed.
    if (Device* device = Device::instance())
        device->settleStartupWrites(false);
    // Named for the player as the resources name it, without the folder they are in.
    const std::string& folder = m_application.getResourceFolder();
    // With the resource folder "res", the path "res/aspect/layouts.xml" becomes
    // "/aspect/layouts.xml" after the cut and "aspect/layouts.xml" after the slashes are removed.
    // A path outside the folder is kept whole.
    m_damagedFile = path;
    if (!folder.empty() && path.starts_with(folder)) {
        m_damagedFile = path.substr(folder.size());
        while (!m_damagedFile.empty() && m_damagedFile.front() == '/')
            m_damagedFile.erase(0, 1);
    }
}

void AppFrame::showDamagedFiles()
{
    // The font manager does not exist if loadFonts has not run, and the page then uses a scale of
    // 1.
    const float scale = m_fontManager ? m_fontManager->getScale() : 1.0f;
    m_damagedScreen = std::make_unique<LayoutDamagedFiles>(m_damagedFile, m_application.resourcePath("fonts"), scale);
    // Whatever the start-up put over the screens would hide the page or take its touches.
    m_dialogs.closeAll(true);
    setCurrentScreen(m_damagedScreen.get(), m_damagedScreen->getName());
    ofLog(OF_ERROR, "Screens: the game cannot show its first screen: %s is damaged; the player is told.",
          m_damagedFile.c_str());
    ofLog(OF_NOTICE, "screen shown: %s", m_damagedScreen->getName().c_str());
}

void AppFrame::loadGameFlow()
{
    // A repeated call loads into the same object, so pointers handed out by getGameFlow stay
    // valid.
    if (!m_gameFlow)
        m_gameFlow = std::make_unique<GameFlow>();
    m_gameFlow->load();
    // A damaged reactions table leaves its game where no combination works: the player is told.
    for (const auto& [name, episode] : m_gameFlow->getGamePackages().getEpisodes())
        if (!episode->getDamagedReactionsFile().empty())
            markDamaged(episode->getDamagedReactionsFile());
    startup::mark("game flow");
    // The notification log follows the game flow in the start-up steps.
    m_gameServices->goods().createNotificationLog();
    startup::mark("notification log");
    // The layout manager is passed as it is now, so loadLayouts has to come before this step;
    // otherwise a null pointer is handed over.
    m_videoAds->load("videoads/videoads.json", m_layoutManager.get());
}

// The leading :: in the call picks the free function; without it the name would find this member,
// which takes other arguments.
void AppFrame::loadSounds(const Config* config)
{
    ::loadSounds(*m_sounds, *m_music, m_application.getResourceFolder(), config);
}

void AppFrame::updateMusic(const ZTime& dt)
{
    m_music->update(dt);
}

void AppFrame::stopMusic()
{
    m_music->setMusicEnabled(false);
    m_music->stopTrack(m_music->getCurrentTrackName());
    // One more update lets the manager act on the two calls above right away, without waiting for
    // the next updateMusic.
    m_music->update(ZTime());
}

void AppFrame::enableMusic(bool on)
{
    m_music->setMusicEnabled(on);
}

void AppFrame::unloadSounds()
{
    m_sounds->unloadAll();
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
    // The path is worked out here and kept, so the image set must be chosen before this step. The
    // file itself is not opened until getGroupImagesManager is called.
    m_groupImagesPath = m_application.imageSetPath("groups/groups.xml");
}

void AppFrame::loadElementImages(const std::string& path)
{
    if (!m_elementImages)
        m_elementImages = std::make_unique<ElementImagesManager2>();
    m_elementImagesPath = path;
}

GroupImagesManager* AppFrame::getGroupImagesManager() const
{
    // Loading from a const method works because the constness of the unique_ptr does not extend to
    // the object it points to. As long as isLoaded stays false, every call tries the load again.
    if (m_groupImages && !m_groupImages->isLoaded())
        m_groupImages->load(m_groupImagesPath);
    return m_groupImages.get();
}

ElementImagesManager2* AppFrame::getElementImagesManager() const
{
    // Same late loading as for the group images; the result is null until loadElementImages has
    // made the manager.
    if (m_elementImages && !m_elementImages->isLoaded())
        m_elementImages->load(m_elementImagesPath);
    return m_elementImages.get();
}

std::optional<std::string> AppFrame::imageDirectory(int priority) const
{
    // The priority is the level given in chooseImageSet: 0 for the chosen set, 1 and up for its
    // fallbacks. With three directories 0 to 2 are valid, and anything else gives no value.
    if (!m_imageManager || priority < 0 || priority >= m_imageManager->directoryCount())
        return std::nullopt;
    return m_imageManager->getDirectory(priority).path;
}

void AppFrame::updateScreens(const ZTime& dt)
{
    // After the start-up's steps, so that the page speaks the player's language.
    if (!m_damagedFile.empty() && !m_damagedScreen && m_standIn == nullptr && m_application.isSetupComplete())
        showDamagedFiles();
    if (m_standIn != nullptr)
        m_standIn->update(dt);
    else
        m_switcher.update(dt);
}

void AppFrame::updateRoot(const ZTime& dt)
{
    m_root.update(dt);
}

void AppFrame::updateDialogs(const ZTime& dt)
{
    m_dialogs.update(dt);
}

void AppFrame::draw()
{
    ofSetHexColor(0xFFFFFFFF);
    // The matrix is saved here and restored at the end, so the offset and the scale below do not
    // add up from frame to frame.
    ofPushMatrix();
    PostProcess::get().beginFrame();
    const ScreenMetrics& metrics = ScreenMetrics::instance();
    // The offset is in screen pixels and must come before the scale. With an offset of 100 and a
    // scale of 2, virtual x 10 lands at 100 + 2 * 10 = 120; in the reverse order it would land at
    // 2 * (10 + 100) = 220.
    if (metrics.getOffsetX() != 0 || metrics.getOffsetY() != 0)
        ofTranslate(static_cast<float>(metrics.getOffsetX()), static_cast<float>(metrics.getOffsetY()));
    if (metrics.getFitScale() != 1.0f)
        ofScale(metrics.getFitScale(), metrics.getFitScale());
    ofEnableAlphaBlending();
    if (m_standIn != nullptr)
        m_standIn->draw();
    else
        m_switcher.draw();
    // The root comes after the screen, so dialogs and overlays cover it. It is drawn inside the
    // same transform and post-processing as the screen.
    m_root.draw();
    PostProcess::get().endFrame();
    ofPopMatrix();
}

void AppFrame::rootTouch(TouchPhase phase, const ofPoint& point)
{
    // The point is passed on unchanged, so it must already be in virtual units, with the offset
    // and scale of draw() undone by the caller.
    switch (phase) {
    case TouchPhase::Down:
        (void)m_root.touchDown(point);
        break;
    case TouchPhase::Moved:
        m_root.touchMoved(point);
        break;
    case TouchPhase::Up:
        m_root.touchUp(point);
        break;
    case TouchPhase::Cancelled:
        m_root.touchCancelled(point);
        break;
    }
}

void AppFrame::rootTouches(TouchPhase phase, const TouchMap& touches)
{
    switch (phase) {
    case TouchPhase::Down:
        (void)m_root.touchesDown(touches);
        break;
    case TouchPhase::Moved:
        m_root.touchesMoved(touches);
        break;
    case TouchPhase::Up:
        m_root.touchesUp(touches);
        break;
    case TouchPhase::Cancelled:
        m_root.touchesCancelled(touches);
        break;
    }
}

bool AppFrame::rootHasChildren() const
{
    // Any child counts, including the dialogs that dialogShown has put here.
    return !m_root.getChildren().empty();
}

bool AppFrame::rootWheel(float delta)
{
    return m_root.scrollWheel(delta);
}

void AppFrame::screenWheel(float delta)
{
    if (Widget* screen = currentScreen())
        (void)screen->scrollWheel(delta);
}

void AppFrame::screenTouch(TouchPhase phase, const ofPoint& point)
{
    // The target is looked up again for each event and not remembered from the Down. If the screen
    // changes in the middle of a touch, the new screen can get a Moved or Up whose Down went to
    // the old one.
    Widget* screen = currentScreen();
    if (screen == nullptr)
        return;
    switch (phase) {
    case TouchPhase::Down:
        (void)screen->touchDown(point);
        break;
    case TouchPhase::Moved:
        screen->touchMoved(point);
        break;
    case TouchPhase::Up:
        screen->touchUp(point);
        break;
    case TouchPhase::Cancelled:
        screen->touchCancelled(point);
        break;
    }
}

void AppFrame::screenTouches(TouchPhase phase, const TouchMap& touches)
{
    // The same lookup as in screenTouch: with no screen the touches are dropped.
    Widget* screen = currentScreen();
    if (screen == nullptr)
        return;
    switch (phase) {
    case TouchPhase::Down:
        (void)screen->touchesDown(touches);
        break;
    case TouchPhase::Moved:
        screen->touchesMoved(touches);
        break;
    case TouchPhase::Up:
        screen->touchesUp(touches);
        break;
    case TouchPhase::Cancelled:
        screen->touchesCancelled(touches);
        break;
    }
}

Widget* AppFrame::currentScreen() const
{
    if (m_standIn != nullptr)
        return m_standIn;
    if (!m_layoutManager)
        return nullptr;
    return m_layoutManager->find(m_switcher.getCurrentName());
}

bool AppFrame::screensBusy() const
{
    // isBusy takes the request lock, which is not const.
    return m_busy || const_cast<ChangeWidgetController&>(m_switcher).isBusy();
}

std::string AppFrame::currentScreenName() const
{
    return m_standIn != nullptr ? m_standInName : m_switcher.getCurrentName();
}

void AppFrame::requestScreen(const std::string& name, const std::string& transition)
{
    ofLog(OF_NOTICE, "screen requested: %s%s%s", name.c_str(), transition.empty() ? "" : " with ", transition.c_str());
    // "back" is a reserved word here, not a screen: it returns through the switcher's history, so
    // a screen of that name could not be requested.
    if (name == "back") {
        m_switcher.back(transition);
        return;
    }
    // The main games are the play menu's pane: asked for alone, they would stand on no
    // backdrop with no way back, so the play menu shows them.
    if (name == PlayMenuLandscape::kDefaultSubScreen && m_layoutManager &&
        m_layoutManager->descriptions().contains(layouts::kPlayMenu)) {
        // The message tells the play menu which pane to show. It is posted before the change, so
        // it is already waiting when the menu comes up, and older ones are cleared first so that
        // only the latest request counts.
        MessageQueue& messages = m_application.getMessageQueue();
        messages.clearMessages(PlayMenuLandscape::kMessage);
        messages.addMessage(PlayMenuLandscape::kMessage, name);
        // Shown again where it already is, the play menu must still be where back returns to.
        std::deque<std::string>& history = m_switcher.getHistory();
        if (m_switcher.getCurrentName() == layouts::kPlayMenu &&
            (history.empty() || history.back() != layouts::kPlayMenu))
            history.push_back(layouts::kPlayMenu);
        m_switcher.change(layouts::kPlayMenu, transition);
        return;
    }
    // The main games' own name also ends up here when the layouts are not loaded or do not
    // describe the play menu.
    m_switcher.change(name, transition);
}

void AppFrame::resetScreens()
{
    m_busy = false;
    // The screen is told before the reset because it is found by the switcher's current name,
    // which the reset may take away.
    if (Widget* screen = currentScreen()) {
        screen->onDeactivate();
        screen->onHide();
    }
    m_switcher.reset();
}

void AppFrame::screenLostFocus()
{
    m_switcher.dropPreloads();
    if (auto* layout = dynamic_cast<Layout*>(currentScreen()))
        layout->onLostFocus();
}

void AppFrame::screenGotFocus()
{
    if (auto* layout = dynamic_cast<Layout*>(currentScreen()))
        layout->onGotFocus();
}

bool AppFrame::screenBack()
{
    // The result says whether the back action was used up; false leaves it to the caller, as
    // happens with no screen or with one that is not a Layout.
    auto* layout = dynamic_cast<Layout*>(currentScreen());
    if (layout == nullptr)
        return false;
    // A dialog of the screen's own is up: the back action is swallowed.
    if (layout->getDialogManager().getCurrentDialog() != nullptr)
        return true;
    return layout->handleBack();
}

bool AppFrame::closeCurrentDialog()
{
    // Closes at most one dialog a call; false means that none was up and the caller may go on to
    // something else.
    Dialog* dialog = m_dialogs.getCurrentDialog();
    if (dialog == nullptr)
        return false;
    dialog->close();
    return true;
}

void AppFrame::setCurrentScreen(Widget* screen, const std::string& name)
{
    m_standIn = screen;
    m_standInName = name;
}

void AppFrame::willChange(ChangeWidgetController*, const std::string& name)
{
    m_boxes->screenChanging(name);
    // A name the layout manager does not know gives null. The handler is then removed, so commands
    // sent to "cur_layout" do not reach the screen being left.
    Layout* screen = m_layoutManager ? m_layoutManager->find(name) : nullptr;
    CommandHandlerRegistry& handlers = CommandHandlerRegistry::instance();
    if (screen != nullptr)
        handlers.registerHandler("cur_layout", screen);
    else
        handlers.unregisterHandler("cur_layout", nullptr);
    // Sent after the handler was switched, so a listener that uses "cur_layout" already reaches
    // the new screen. The screen in the event may be null.
    dispatchNamedEvent(kEventLayoutWillChange, &m_application, static_cast<Widget*>(screen));
}

void AppFrame::didChange(ChangeWidgetController*, const std::string& name)
{
    // After a back as well: a run's log tells where the player is.
    ofLog(OF_NOTICE, "screen shown: %s", name.c_str());
    // The order of the checks below matters: a main menu without its file is marked damaged first,
    // and the non-empty name then keeps the start-up writes from being confirmed.
    Layout* screen = m_layoutManager ? m_layoutManager->find(name) : nullptr;
    // The main menu is the way into the game: shown without its file, it is a blank page.
    if (screen != nullptr && name == layouts::kMainMenu && !screen->isXmlLoaded())
        markDamaged(m_application.aspectPath(screen->getXmlFile()));
    // The first screen is up whole: what the start wrote goes to disk.
    if (name == layouts::kMainMenu && m_damagedFile.empty())
        if (Device* device = Device::instance())
            device->settleStartupWrites(true);
    dispatchNamedEvent(kEventLayoutDidChange, &m_application, static_cast<Widget*>(screen));
}

void AppFrame::setPendingLayoutXml(const std::string& screen, const std::string& xmlFile)
{
    m_pendingLayoutXml[screen] = xmlFile;
}

void AppFrame::applyPendingLayoutXml(const std::string& name, Widget* screen)
{
    auto it = m_pendingLayoutXml.find(name);
    // With no screen to give it to, the entry stays and waits for a later request of the same
    // name.
    if (screen == nullptr || it == m_pendingLayoutXml.end())
        return;
    if (!it->second.empty())
        screen->setXmlFile(it->second);
    // An entry serves once. It is dropped even when its file name was empty, so the next request
    // finds nothing pending.
    m_pendingLayoutXml.erase(it);
}

Widget* AppFrame::findWidget(ChangeWidgetController*, const std::string& name)
{
    // Unlike acquireWidget, this only looks the screen up: an unknown name is neither logged nor
    // treated as damage.
    Widget* screen = m_layoutManager ? m_layoutManager->find(name) : nullptr;
    applyPendingLayoutXml(name, screen);
    return screen;
}

Widget* AppFrame::acquireWidget(ChangeWidgetController*, const std::string& name)
{
    if (!m_layoutManager)
        return nullptr;
    // A successful acquire is paired with releaseWidget, through which the switcher gives the
    // screen back by the same name.
    Widget* screen = m_layoutManager->acquire(name);
    if (screen == nullptr && !name.empty() && m_unknownScreens.insert(name).second)
        ofLog(OF_WARNING, "Screens: no screen named \"%s\" in layouts.xml; the request changes nothing.", name.c_str());
    // Without the main menu the game has no way in.
    if (screen == nullptr && name == layouts::kMainMenu)
        markDamaged(m_application.aspectPath("layouts.xml"));
    applyPendingLayoutXml(name, screen);
    return screen;
}

void AppFrame::releaseWidget(ChangeWidgetController*, const std::string& name)
{
    if (m_layoutManager)
        m_layoutManager->release(name);
}

void AppFrame::dialogShown(Dialog* dialog, std::int64_t)
{
    if (dialog == nullptr)
        return;
    // A dialog that already has a parent keeps it; only a free one is put under the root.
    if (dialog->getParent() == nullptr)
        m_root.addChild(dialog, 0, true);
    m_hostedDialogs.push_back(dialog);
}

void AppFrame::dialogHidden(Dialog* dialog, std::int64_t)
{
    // Only the pointers are compared, so a dialog that was never hosted matches nothing and is
    // left where it is, while the boxes are still told about it below.
    auto it = std::find(m_hostedDialogs.begin(), m_hostedDialogs.end(), dialog);
    if (it != m_hostedDialogs.end()) {
        dialog->removeFromParent();
        m_hostedDialogs.erase(it);
    }
    // The last the dialog machinery does with a box: what lives only for it may go now.
    m_boxes->dialogGone(dialog);
}

bool AppFrame::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    return m_commands->process(command, params);
}

bool AppFrame::purgeUnused()
{
    // Templates hold their sprites; running effects keep their own handles.
    ParticleEffect::clearTemplateCache();
    // The particle templates are already cleared at this point, even when the answer is false
    // because there is no image manager yet.
    if (!m_imageManager)
        return false;
    // Screens are purged before images: what a dropped screen held is then unused, and the image
    // manager can let it go in the same pass.
    if (m_layoutManager)
        m_layoutManager->purgeUnused();
    (void)m_imageManager->purgeUnused();
    m_messageBoxes->clear();
    return true;
}

void AppFrame::clearXmlCache()
{
    XmlDocumentCache::instance().clear();
}

ofRectangle AppFrame::getScreenRect()
{
    const ScreenMetrics& metrics = ScreenMetrics::instance();
    // Starts from the whole screen and not from the usable part that chooseAspect works with, so
    // the result can differ from the root's rectangle, which spans just the virtual size.
    return metrics.screenToVirtualRect(
        ofRectangle(0, 0, static_cast<float>(metrics.getScreenWidth()), static_cast<float>(metrics.getScreenHeight())));
}
