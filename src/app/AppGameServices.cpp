/*
 * Connects the application and the product game object to the managers that do the work: goods,
 * online, shop and sales, notifications, promotions, bonuses, tutorials and planet mode. Most
 * methods forward one request, and the create methods build a manager, hand it hooks that look up
 * the frame or other managers when called, and return early if it exists. One scheduler and one
 * online object are shared by several managers. Start-up stages create most of them, while the
 * in-app manager and its sales wait for updateManagers(), which then drives them frame by frame.
 * The destructor unhooks the global pointers in a fixed order before the members go.
 */
#include "app/AppGameServices.h"

#include "VimbleYorn/IVimbleGame.h"
#include "achievements/AchievementsMng.h"
#include "ads/AdvertisementManager.h"
#include "app/AppFrame.h"
#include "app/AppGoods.h"
#include "app/AppOnline.h"
#include "app/AppOptionsServices.h"
#include "app/LinkFailureNotice.h"
#include "app/SaveFailureNotice.h"
#include "app/ScreenMetrics.h"
#include "bonus/AdManagerOfferWalls.h"
#include "bonus/BonusChecker.h"
#include "bonus/BonusHandlerSubscribe.h"
#include "bonus/InstallGamePromo.h"
#include "bonus/MessageBoxOffers.h"
#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "game/SaveConverter.h"
#include "game/SaveConverterCommon.h"
#include "goods/CommodityHint.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "online/CocoaDownloadManager.h"
#include "online/FeaturedManager.h"
#include "online/LocalNotificationManager.h"
#include "online/Networking.h"
#include "online/RemoteNotificationManager.h"
#include "online/SocialShareHelper.h"
#include "online/StatisticsManager.h"
#include "planet/PlanetLogic.h"
#include "planet/PlanetMissionMng.h"
#include "planet/PlanetRegistrations.h"
#include "progress/menus/VOTreeMainGame.h"
#include "progress/notification/NotificationInfo.h"
#include "progress/notification/NotificationMng.h"
#include "progress/tutorial/TurorialMng.h"
#include "progress/tutorial/TutorialHand.h"
#include "promo/EpisodePromoOperator.h"
#include "promo/FullscreenPromoOperator.h"
#include "promo/PromoManager.h"
#include "render/image/ImageManager.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/containers/InAppOffers.h"
#include "screens/menus/LayoutMainMenu.h"
#include "screens/menus/MenuOffers.h"
#include "screens/options/CheatManager.h"
#include "shop/AutoAction.h"
#include "shop/AutoOffers.h"
#include "shop/InAppManager.h"
#include "shop/SaleHost.h"
#include "shop/StarterKitControl.h"

#include <cstdio>

namespace {

// The game around the automatic sales: the main games' progress and the current screen.
class AppSaleHost : public SaleHost {
public:
    explicit AppSaleHost(AppFrame& frame) : m_frame(frame) { }
    std::uint32_t openedMainElements() override
    {
        // The flow is asked for on each call and may be null; progress then counts as 0 opened
        // elements.
        const GameFlow* flow = m_frame.getGameFlow();
        return flow != nullptr ? flow->getProgressStats().mainElements : 0;
    }
    Widget* currentScreen() override { return m_frame.currentScreen(); }

private:
    AppFrame& m_frame;
};

// Gives an empty string when there is no device; both save converter methods pass the result on as
// it is.
std::string gameId()
{
    Device* device = Device::instance();
    return device != nullptr ? device->getGameID() : std::string();
}

} // namespace

// Members are built in the order the header declares them, not the order written here. m_goods
// comes before m_online there, so *m_goods is valid when AppOnline receives it.
AppGameServices::AppGameServices(Application& application, AppFrame& frame)
    : m_application(application),
      m_frame(frame),
      m_goods(std::make_unique<AppGoods>(application, frame, m_scheduler)),
      m_online(std::make_unique<AppOnline>(application, frame, *m_goods, m_scheduler))
{
    ProductServices::setInstance(this);
}

// The order matters. Objects whose hooks capture this object or use the online part go first, then
// the sales, then the in-app manager they refer to, then the product game. Users of a pointer are
// told to forget it before its target is destroyed.
AppGameServices::~AppGameServices()
{
    // The hub's progress source captures this object, and the promotion manager's hooks reach
    // m_online through it, so both are dropped while m_online still exists.
    BonusChecker::destroyInstance();
    PromoManager::setInstance(nullptr);
    if (m_offerWalls) {
        OfferWallServices::setInstance(nullptr);
        if (AdvertisementManager* ads = AdvertisementManager::instance())
            ads->setPendingBonusCheck(nullptr);
    }
    // The pointer came from m_online->http(), so it is withdrawn before the next line destroys its
    // owner.
    BonusHandlerSubscribe::setHttp(nullptr);
    // Reset by hand although it is the last member: otherwise it would outlive this body and still
    // be there while the managers below are taken down. The cloud saves' getter also reads
    // m_achievements, which is still alive at this point.
    m_online.reset();
    // m_autoAction is created only after m_inApp, in the same method, so m_inApp is not null here.
    // The manager drops its pointer before the object goes; the block for m_autoOffers follows the
    // same rule and clears the menu's pointer as well.
    if (m_autoAction) {
        m_inApp->setAutoActions(nullptr);
        m_autoAction.reset();
    }
    if (m_autoOffers) {
        setMenuOffers(nullptr);
        m_inApp->setSales(nullptr);
        m_autoOffers.reset();
    }
    // Comes after both sales objects, because each was built with a reference to *m_inApp.
    if (m_inApp) {
        setInAppOffers(nullptr);
        m_inApp.reset();
    }
    if (m_productGame) {
        // Runs while ProductServices still points here, so the product game can make its last
        // requests. The object itself is freed later, with the members.
        m_productGame->teardown();
        // The global pointer is cleared only if it still names this object's game, so a game
        // installed by someone else is left alone.
        if (getVimbleGame() == m_productGame.get())
            setVimbleGame(nullptr);
    }
    // The manager saved and emptied with the product object; the next application starts afresh.
    TurorialMng::destroyInstance();
    // Last, since the product game's teardown and the tutorial manager's end above may still go
    // through the services.
    ProductServices::setInstance(nullptr);
}

void AppGameServices::loadCommodities(const std::string& shopFolder, bool clear)
{
    m_goods->load(shopFolder, clear);
}

void AppGameServices::loadBonusPacksFromConfig()
{
    m_goods->loadBonusPacksFromConfig();
}

void AppGameServices::createNetworking()
{
    m_online->createNetworking();
    MessageBoxOffers::markActive();
}

// Built on first demand. Without a device it returns null and leaves m_featured empty, so a later
// call tries again; the callers here check for null.
FeaturedManager* AppGameServices::featured()
{
    if (!m_featured && Device::instance() != nullptr) {
        // The hooks capture the application itself rather than this object, so they depend only on
        // the application staying alive.
        Application& application = m_application;
        FeaturedManager::Sources sources;
        sources.cachePath = [&application](const std::string& name) { return application.cachePath(name); };
        sources.imageSetPath = [&application](const std::string& name) { return application.imageSetPath(name, 0); };
        // Read at each call, so the manager sees the application's current update time and not the
        // time of its creation.
        sources.now = [&application] { return application.getLastUpdateTime(); };
        sources.contentScale = [] { return widgetServices().getContentScale(); };
        m_featured = std::make_unique<FeaturedManager>(*Device::instance(), std::move(sources));
    }
    return m_featured.get();
}

void AppGameServices::parseFeatured(const std::string& answer)
{
    if (FeaturedManager* banners = featured()) {
        // The client is handed over on each call, not when the manager is made. A manager created
        // earlier by setFeaturedFileName() or loadFeatured() therefore still gets the current one
        // before it reads the answer.
        banners->setHttp(m_online->http());
        banners->readAnswer(answer);
    }
}

void AppGameServices::setFeaturedFileName(const std::string& path)
{
    if (FeaturedManager* banners = featured())
        banners->setFileName(path);
}

void AppGameServices::saveFeatured()
{
    if (FeaturedManager* banners = featured())
        banners->save();
}

void AppGameServices::requestFeaturedImages()
{
    if (FeaturedManager* banners = featured()) {
        banners->setHttp(m_online->http());
        banners->requestImages();
    }
}

void AppGameServices::loadFeatured()
{
    if (FeaturedManager* banners = featured())
        banners->load();
}

bool AppGameServices::isFeaturedEmpty()
{
    FeaturedManager* banners = featured();
    // With no device there is no manager, and that counts as empty.
    return banners == nullptr || banners->isEmpty();
}

void AppGameServices::setupNetworking()
{
    m_online->setupNetworking();
}

void AppGameServices::setupUniverse()
{
    m_online->setupUniverse();
}

void AppGameServices::fillSaves()
{
    // The filler is the "complete all" debug action: every game complete, the artifacts'
    // filling asked for, every achievement done and saved.
    if (!CheatManager::enabled())
        return;
    ofLog(OF_NOTICE, "fill_saves: every game, artifact and achievement is filled in");
    CheatManager::completeAll();
}

void AppGameServices::createAchievements()
{
    if (m_achievements)
        return;
    AchievementsMng::Hooks hooks;
    // Asked for at call time, so the achievements follow whatever flow the frame has then,
    // including none.
    hooks.gameFlow = [this] { return m_frame.getGameFlow(); };
    // The notice is dropped when the goods have no notification log.
    hooks.notify = [this](const Achievement& achievement) {
        if (NotificationMng* log = m_goods->notificationLog())
            log->addNotification(
                std::make_unique<NotificationInfo>(achievement.name, achievement.icon(), "layout", "Achievements", ""));
    };
    hooks.postSocial = [](const std::string& id) { SocialShareHelper::instance().postAchievement(id); };
    // The scheduler is passed by address. It is declared before m_achievements in the class, so it
    // is destroyed after it and the pointer stays valid for the manager's whole life.
    m_achievements = std::make_unique<AchievementsMng>(m_application.documentsPath(AchievementsMng::kSaveFile),
                                                       std::move(hooks), &m_scheduler);
}

void AppGameServices::createCloudSaves()
{
    // Passes a getter instead of a pointer, so cloud saves may be set up before the achievements
    // exist. The getter returns null until createAchievements() has run.
    m_online->createCloudSaves([this] { return m_achievements.get(); });
}

CloudManager* AppGameServices::getCloudManager()
{
    return m_online->cloudManager();
}

void AppGameServices::loadLocalNotifications()
{
    Device* device = Device::instance();
    // A second call does nothing, so the notices are loaded and the old ones cancelled once per
    // run.
    if (m_localNotifications || device == nullptr || !device->hasLocalNotifications())
        return;
    LocalNotificationManager::Sources sources;
    sources.gameFlow = [this] { return m_frame.getGameFlow(); };
    // The index is appended to the name: 2 looks up "hint2". A commodity that is missing or of
    // another type makes the cast give null, and the time is then 0.
    sources.hintRechargeTime = [this](int i) -> std::uint64_t {
        const auto* hint =
            dynamic_cast<const CommodityHint*>(m_goods->manager().getCommodity("hint" + std::to_string(i)));
        return hint != nullptr ? hint->getRechargeTime() : 0;
    };
    // The product game is checked at call time because it is created separately and may be absent.
    sources.productNotices = [this] {
        if (m_productGame)
            m_productGame->scheduleLocalNotifications();
    };
    m_localNotifications =
        std::make_unique<LocalNotificationManager>(*device, m_application.getConfig(), m_application.getLocalization(),
                                                   std::move(sources));
    std::string text;
    // If the file cannot be read the manager is still kept, just with nothing loaded, so later
    // schedule and cancel calls need no special case for it.
    if (device->readResourceFile(LocalNotificationManager::kFileName, text))
        m_localNotifications->load(text, LocalNotificationManager::kFileName);
    else
        ofLog(OF_ERROR, "Notifications file %s cannot be read; no reminders", LocalNotificationManager::kFileName);
    // Notices left from the last run go.
    m_localNotifications->cancelAll();
}

void AppGameServices::createRemoteNotifications()
{
    Device* device = Device::instance();
    Config* config = m_application.getConfig();
    // Needs a device with push support and a config. If one is missing, m_remoteNotifications
    // stays null and the methods below take their fallback path.
    if (m_remoteNotifications || device == nullptr || config == nullptr || !device->supportsRemoteNotifications())
        return;
    RemoteNotificationManager::Hooks hooks;
    hooks.currentScreen = [this] { return m_frame.currentScreen(); };
    // Networking is looked up when a token has to be sent; if there is none at that moment, the
    // request is skipped.
    hooks.sendToken = [this] {
        if (Networking* networking = m_online->networking())
            networking->requestSetToken();
    };
    m_remoteNotifications = std::make_unique<RemoteNotificationManager>(*device, *config, std::move(hooks));
}

// A notification that arrives before the manager is made is dropped, not queued. The same holds
// for addReceivedNotification().
void AppGameServices::addLaunchedNotification(const std::string& id, unsigned long number, const std::string& params)
{
    if (m_remoteNotifications)
        (void)m_remoteNotifications->addLaunched(id, number, params);
}

void AppGameServices::addReceivedNotification(const std::string& id, unsigned long number, const std::string& params)
{
    if (m_remoteNotifications)
        (void)m_remoteNotifications->addReceived(id, number, params);
}

// Without a manager the base class answers the request, so the call is not simply lost.
void AppGameServices::askEnableRemoteNotifications(bool on, const std::string& eventName)
{
    if (!m_remoteNotifications) {
        ApplicationServices::askEnableRemoteNotifications(on, eventName);
        return;
    }
    m_remoteNotifications->askEnable(on, eventName);
}

int AppGameServices::remoteNotificationState()
{
    // 0 stands in for the state while there is no manager.
    return m_remoteNotifications ? m_remoteNotifications->getPushState() : 0;
}

void AppGameServices::scheduleLocalNotifications()
{
    if (m_localNotifications)
        m_localNotifications->scheduleAll();
}

void AppGameServices::cancelLocalNotifications()
{
    // Before start-up made the manager there is nothing to cancel: making it cancels.
    if (m_localNotifications)
        m_localNotifications->cancelAll();
}

void AppGameServices::statisticsAppClose()
{
    m_online->onAppClose();
}

void AppGameServices::statisticsEnterForeground()
{
    m_online->onEnterForeground();
}

void AppGameServices::requestReward()
{
    m_online->requestReward();
}

void AppGameServices::requestConfig()
{
    m_online->requestConfig();
}

void AppGameServices::markStarterKitBought()
{
    StarterKitControl::markBought();
}

// Called once per frame. The in-app manager can still be null after the attempt to create it, when
// there is no config; the checks below cover that and the next frame tries again.
void AppGameServices::updateManagers(const ZTime& dt)
{
    m_goods->update();
    // Made at the first frame after the start-up stages, on the main thread where the store
    // answers: the background stage runs beside the frames.
    if (!m_inApp)
        createInAppManager();
    m_online->update(dt);
    // Advances the timers shared by the achievements, the in-app manager and the automatic offers,
    // so they stand still when this method is not called.
    m_scheduler.update(dt);
    if (m_inApp)
        m_inApp->update(dt);
    if (m_autoAction)
        m_autoAction->update();
    MessageBoxOffers::checkShow();
}

// Either source is enough. Before the first managed frame both pointers are null and the answer is
// false.
bool AppGameServices::hasActiveSale()
{
    return (m_autoOffers && m_autoOffers->getRemainingTime() > 0) ||
           (m_autoAction && m_autoAction->getRemainingTime() > 0);
}

std::optional<Device::InAppItem> AppGameServices::findInAppItem(const std::string& productId)
{
    // Until the in-app manager exists, an empty result means "not known yet" as well as "no such
    // product".
    return m_inApp ? m_inApp->findInAppItem(productId) : std::nullopt;
}

void AppGameServices::buyInApp(const std::string& productId)
{
    // Before the first managed frame the base class takes the request; restorePurchases() does the
    // same.
    if (!m_inApp) {
        ApplicationServices::buyInApp(productId);
        return;
    }
    (void)m_inApp->buy(productId);
}

void AppGameServices::connectSocial(const std::string& network)
{
    SocialShareHelper& social = SocialShareHelper::instance();
    // A network without a handler would take the request silently: the log says so.
    if (!social.hasHandler(network)) {
        ApplicationServices::connectSocial(network);
        return;
    }
    // The empty braces stand for no callback, so the caller is not told the outcome.
    social.connect(network, {});
}

void AppGameServices::restorePurchases()
{
    if (!m_inApp) {
        ApplicationServices::restorePurchases();
        return;
    }
    m_inApp->restorePurchases();
}

// Builds the shop in order of dependence: failure notices, in-app manager, sale host, offers,
// actions. Each later object takes references to earlier ones, so moving a step up would
// dereference an empty pointer.
void AppGameServices::createInAppManager()
{
    Config* config = m_application.getConfig();
    if (m_inApp || config == nullptr)
        return;
    // Both notices are ready before the in-app manager starts. They look up GoodsServices only
    // when a box has to be opened.
    m_saveFailureNotice =
        std::make_unique<SaveFailureNotice>(m_application.documentsPath(""),
                                            [](const std::string& text, const std::string& button) {
                                                GoodsServices::instance().openMessageBox(nullptr, 0, text, button, "");
                                            });
    m_linkFailureNotice = std::make_unique<LinkFailureNotice>([](const std::string& text, const std::string& button) {
        GoodsServices::instance().openMessageBox(nullptr, 0, text, button, "");
    });
    m_inApp = std::make_unique<InAppManager>(*config, &m_scheduler);
    // Set before init(), so the path is already in place when the manager starts up.
    m_inApp->setPurchasesPath(m_application.documentsPath("purchases.xml"));
    m_inApp->init();
    setInAppOffers(m_inApp.get());

    // AutoOffers keeps working through this host, and the member order in the class makes the host
    // outlive it.
    m_saleHost = std::make_unique<AppSaleHost>(m_frame);
    m_autoOffers = std::make_unique<AutoOffers>(*config, *m_inApp, *m_saleHost, &m_scheduler);
    m_inApp->setSales(m_autoOffers.get());
    // The sales state goes to the cache folder when there is one. With an empty cache folder the
    // path falls back to the documents folder.
    const std::string statePath = m_application.getCacheFolder().empty()
                                      ? m_application.documentsPath(AutoOffers::kStateFile)
                                      : m_application.cachePath(AutoOffers::kStateFile);
    m_autoOffers->setup(m_application.resourcePath(AutoOffers::kPresetsFile), statePath);
    // Must come before the menu check below: a menu that is already up would otherwise ask for its
    // offer box with no offers installed.
    setMenuOffers(m_autoOffers.get());
    // The first screen came before the offers; a main menu already up asks now.
    if (auto* menu = dynamic_cast<LayoutMainMenu*>(m_frame.currentScreen()))
        menu->showOfferBox();

    // The state of the actions is kept in the documents folder, with no cache choice as for the
    // offers.
    m_autoAction = std::make_unique<AutoAction>(*config, *m_inApp, m_application.documentsPath(AutoAction::kFile));
    m_inApp->setAutoActions(m_autoAction.get());
}

void AppGameServices::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    m_application.processCommand(command, params);
}

bool AppGameServices::hasCurrentDialog()
{
    return m_frame.getDialogManager().getCurrentDialog() != nullptr;
}

void AppGameServices::closeAllDialogs()
{
    m_frame.getDialogManager().closeAll(false);
}

// Sends the command without parameters to the target "cur_layout". The dispatch result is
// discarded, so a caller cannot tell whether anything handled it.
void AppGameServices::dispatchToCurrentLayout(const std::string& command)
{
    (void)CommandHandlerRegistry::instance().dispatch(CommandBinding(command, {}, "cur_layout"));
}

// Each step of the lookup may give null: no flow, an unknown game or a game without an episode all
// answer false, the same as a missing property.
bool AppGameServices::episodeHasProperty(const std::string& game, const std::string& property)
{
    const GameFlow* flow = m_frame.getGameFlow();
    const Game* found = flow != nullptr ? flow->getGame(game) : nullptr;
    const LogicEpisode* episode = found != nullptr ? found->getEpisode() : nullptr;
    return episode != nullptr && episode->hasProperty(property);
}

GameFlow* AppGameServices::getGameFlow()
{
    return m_frame.getGameFlow();
}

std::string AppGameServices::getCurrentLayoutName()
{
    return m_frame.currentScreenName();
}

// The action is a plain function pointer, so a product's tap code cannot carry captured state.
void AppGameServices::addTapCode(const std::string& code, void (*action)())
{
    m_frame.getOptionsServices().addProductTapCode(code, action);
}

// Does nothing when the game object exists. After a failed creation m_productGame stays null, so
// another call tries again.
void AppGameServices::createProductGame()
{
    if (m_productGame)
        return;
    m_productGame = createByName<IVimbleGame>(FactoryRegistry::instance(), "current_game");
    if (!m_productGame) {
        ofLog(OF_WARNING, "Product: \"current_game\" creates no product game object; the run goes on without one.");
        return;
    }
    // Installed before setup(), so code that runs during set-up can already reach the game through
    // getVimbleGame().
    setVimbleGame(m_productGame.get());
    m_productGame->setup();
    // Configuration follows set-up and is skipped, without a message, when there is no application
    // or config.
    if (Application* application = Application::instance();
        application != nullptr && application->getConfig() != nullptr)
        m_productGame->configure(*application->getConfig());
}

bool AppGameServices::selectSaveConverters(const Config& userFile)
{
    return SaveConverter::isOldSave(gameId(), userFile);
}

// Needs the application's config and the frame's game flow. If either is missing it returns
// without converting, and the caller gets no sign of that.
void AppGameServices::convertGameSaves(bool full)
{
    Application* application = Application::instance();
    GameFlow* flow = m_frame.getGameFlow();
    if (application == nullptr || application->getConfig() == nullptr || flow == nullptr)
        return;
    runSaveConverters(*flow, *application->getConfig(), gameId(), full);
}

void AppGameServices::registerProductTreeScreen()
{
    FactoryRegistry::instance().registerType<VOTreeMainGame>("TreeMainGame");
}

void AppGameServices::addPlanetTutorials()
{
    ::addPlanetTutorials();
}

void AppGameServices::loadTutorials()
{
    TurorialMng::getInstance().load();
}

void AppGameServices::saveTutorials()
{
    TurorialMng::getInstance().save();
}

void AppGameServices::clearTutorials()
{
    TurorialMng::getInstance().clear();
}

void AppGameServices::updateTutorials(float elapsedSeconds)
{
    // The caller counts in float seconds, while the tutorials take a ZTime step.
    TurorialMng::getInstance().forEachTutorial(ZTime::fromSeconds(elapsedSeconds));
}

void AppGameServices::tutorialsLayoutChanged(const std::string& layout)
{
    TurorialMng::getInstance().onLayoutChanged(layout);
}

void AppGameServices::planetUpdateOpenedElements()
{
    PlanetLogic::instance().updateOpenedElements(true);
}

void AppGameServices::planetMissionsOnReaction()
{
    PlanetMissionMng::instance().onReaction();
}

void AppGameServices::planetOnGameReset(Game* game)
{
    PlanetLogic::instance().onGameReset(game);
}

bool AppGameServices::planetHasElementToShow()
{
    return PlanetLogic::instance().nextElementToShow() != nullptr;
}

bool AppGameServices::planetHasCompletedMission()
{
    return PlanetMissionMng::instance().findCompletedMission() != nullptr;
}

void AppGameServices::planetMissionsReload()
{
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    // The old missions are reset before loading, so the load does not start from the previous
    // state.
    missions.reset();
    missions.load();
}

void AppGameServices::registerTutorialHand()
{
    FactoryRegistry::instance().registerType<TutorialHand>("TutorialHand");
}

// Makes the manager once and only when a config and a device exist. Otherwise no instance is set,
// and createPromoOperators() then returns without doing anything.
void AppGameServices::createPromoManager()
{
    Config* config = m_application.getConfig();
    Device* device = Device::instance();
    if (PromoManager::instance() != nullptr || config == nullptr || device == nullptr)
        return;
    PromoManager::Context context;
    context.cacheFolder = m_application.cachePath("");
    // Strips one trailing slash, so "/data/cache/" becomes "/data/cache". The empty check comes
    // first because back() on an empty string is undefined.
    if (!context.cacheFolder.empty() && context.cacheFolder.back() == '/')
        context.cacheFolder.pop_back();
    context.resourceFolder = m_application.getResourceFolder();
    context.host = config->getString(cfg::kPromoServerHost);
    Localization* localization = Localization::instance();
    const std::string locale =
        localization != nullptr ? localization->resolveLanguage(localization->currentLanguage()) : std::string();
    char scale[32];
    // Seven decimals are always written: a scale of 2 becomes "2.0000000". snprintf cuts the text
    // to the 32-byte buffer, ending zero included.
    std::snprintf(scale, sizeof(scale), "%.7f", static_cast<double>(ScreenMetrics::instance().getContentScale()));
    // Each added part starts with "&", so the common query has to come first.
    context.query = m_online->commonQuery() + "&locale=" + locale + "&region=" + urlEncode(device->getRegion()) +
                    "&screen_scale_factor=" + scale + "&screen_resolution=" + device->getDeviceResolution();
    context.http = m_online->http();
    // Offline nothing is fetched: the shipped answer's files come with it.
    if (!context.host.empty() && CocoaDownloadManager::instance() != nullptr)
        context.download = [](const std::string& url, const std::string& localPath) {
            // Looked up again at each download, because the manager seen at set-up may be gone by
            // then.
            if (CocoaDownloadManager* downloads = CocoaDownloadManager::instance())
                downloads->addDownload(url, localPath, nullptr);
        };
    // The flag is read at each call, so a config change after creation takes effect. Only the
    // pointer is captured, so the config must outlive the promotion manager.
    context.requestsDisabled = [config] { return config->getBool(cfg::kForceDisablePromoManager); };
    context.loadImage = [this](const std::string& path) -> ScalingImage* {
        ImageManager* images = m_frame.getImageManager();
        return images != nullptr ? images->getImageFromPath(path) : nullptr;
    };
    context.sendStat = [this](const std::string& name, const std::string& value) {
        if (StatisticsManager* statistics = m_online->statistics())
            statistics->sendEvent(name, value);
    };
    // Ownership moves to PromoManager's static instance, not to a member here, which is why the
    // destructor has to clear it explicitly.
    PromoManager::setInstance(std::make_unique<PromoManager>(std::move(context)));
}

void AppGameServices::createPromoOperators()
{
    // The product game asks at its set-up, before the manager exists; the start-up stage asks
    // again right after making it.
    PromoManager* manager = PromoManager::instance();
    if (manager == nullptr)
        return;
    FullscreenPromoOperator::Context fullscreen;
    // Gives a name only when a current game exists and is unlocked; a missing flow, a missing game
    // or a locked one gives no value.
    fullscreen.unlockedGame = [this]() -> std::optional<std::string> {
        GameFlow* flow = m_frame.getGameFlow();
        const Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
        if (game == nullptr || !game->isUnlocked())
            return std::nullopt;
        return flow->getCurrentGameName();
    };
    fullscreen.releaseImage = [this](const std::string& path) {
        if (ImageManager* images = m_frame.getImageManager())
            images->releaseImage(path, true);
    };
    // The check prevents a second fullscreen operator, since this method can be called more than
    // once. This operator is built by hand because it needs the context above; the two below take
    // no arguments.
    if (manager->findKeptOperator<FullscreenPromoOperator>() == nullptr)
        manager->keepOperator(std::make_unique<FullscreenPromoOperator>(*manager, std::move(fullscreen)));
    manager->keptOperator<InstallGamePromo>();
    manager->keptOperator<EpisodePromoOperator>();
}

// A second call does nothing while the hub exists. The promotion manager, the subscription client
// and the offer walls are set up before the hub is created, so the first bonus check finds them in
// place.
void AppGameServices::createBonusChecker()
{
    if (BonusChecker::instance() != nullptr)
        return;
    createPromoManager();
    createPromoOperators();
    BonusHandlerSubscribe::setHttp(m_online->http());
    m_offerWalls = std::make_unique<AdManagerOfferWalls>();
    OfferWallServices::setInstance(m_offerWalls.get());
    // A reward earned in a wall is looked for when the player comes back from it.
    if (AdvertisementManager* ads = AdvertisementManager::instance())
        ads->setPendingBonusCheck([] {
            // The callback captures nothing and looks up the hub when it runs, so a call that
            // comes after the hub is gone does nothing.
            if (BonusChecker* hub = BonusChecker::instance())
                hub->checkPendingBonuses();
        });
    BonusChecker* checker = BonusChecker::create();
    // Set before the first check below, so that check can already read progress. With no game flow
    // the count is 0.
    checker->setProgressSource([this] {
        const GameFlow* flow = m_frame.getGameFlow();
        return flow != nullptr ? flow->getProgressStats().mainElements : 0u;
    });
    checker->checkPendingBonuses();
}

unsigned AppGameServices::checkDailyBonus()
{
    BonusChecker* checker = BonusChecker::instance();
    // Without a hub the result is 0, so a call before createBonusChecker() is harmless.
    return checker != nullptr ? checker->checkDailyBonus() : 0;
}
