/*
 * Builds the online objects in stages, drives them once a frame and takes them down in a fixed
 * order. The constructor makes only the request object, createNetworking makes the client that
 * uses it, and setupNetworking, which does nothing without that client, adds the statistics queue
 * and sends the first requests. update, onAppClose and onEnterForeground reach the queue through
 * an atomic pointer that stays null until it is ready. Requests made before the client exists are
 * ignored, and commonQuery is then empty.
 */
#include "app/AppOnline.h"

#include "app/AppCloud.h"
#include "app/AppFrame.h"
#include "app/AppGoods.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "game/GameFlow.h"
#include "goods/CommodityManager.h"
#include "online/FaceBookHandler.h"
#include "online/FeaturedManager.h"
#include "online/Networking.h"
#include "online/StatisticsEventListener.h"
#include "online/StatisticsFreeEventListener.h"
#include "online/StatisticsManager.h"
#include "online/ofxHttpUtils.h"
#include "promo/PromoManager.h"
#include "render/widgets/WidgetServices.h"
#include "universe/UniverseManager.h"

AppOnline::AppOnline(Application& application, AppFrame& frame, AppGoods& goods, SchedulerTime& scheduler)
    : m_application(application),
      m_frame(frame),
      m_goods(goods),
      m_scheduler(scheduler),
      m_http(std::make_unique<ofxHttpUtils>())
{
    FaceBookHandler::setHttp(m_http.get());
}

AppOnline::~AppOnline()
{
    m_http->shutdown();
    if (FaceBookHandler::http() == m_http.get())
        FaceBookHandler::setHttp(nullptr);
    // The cloud saves were given a reference to the request object. As the last member, m_http is
    // destroyed first, so they have to go here, while it still exists.
    m_cloud.reset();
    // Cleared only if it is still this object's, so a manager that another owner made current
    // stays.
    if (UniverseManager::current() == m_universe.get())
        UniverseManager::setCurrent(nullptr);
    m_statisticsReady.store(nullptr);
    // The listeners outlive this queue.
    for (IStatisticsEventListener* listener :
         {static_cast<IStatisticsEventListener*>(&StatisticsEventListener::instance()),
          static_cast<IStatisticsEventListener*>(&StatisticsFreeEventListener::instance())}) {
        // The null test matters: without it a listener that has no sink would compare equal to a
        // queue that was never made.
        if (m_statistics && listener->sink() == m_statistics.get())
            listener->detach();
    }
}

void AppOnline::createNetworking()
{
    Config* config = m_application.getConfig();
    if (config == nullptr || m_networking)
        return;
    m_networking = std::make_unique<Networking>(*m_http, *config);
    m_networking->setScheduler(&m_scheduler);
    m_networking->setManaSource([this] { return m_goods.manager().getCommodity("mana"); });
    // Read when it is asked for, not now, so a game flow made later is still found; without one
    // the count is 0.
    m_networking->setProgressSource([this] {
        const GameFlow* flow = m_frame.getGameFlow();
        return flow != nullptr ? flow->getOpenedElementNames().size() : std::size_t{0};
    });
}

void AppOnline::setupNetworking()
{
    Config* config = m_application.getConfig();
    if (!m_networking || config == nullptr)
        return;
    // Only the queue is made once; a repeated call sets the delegate and sends both requests
    // again.
    if (!m_statistics) {
        StatisticsManager::Sources sources;
        sources.openedElements = [this] {
            const GameFlow* flow = m_frame.getGameFlow();
            return flow != nullptr ? flow->getOpenedElementNames().size() : std::size_t{0};
        };
        sources.currentGame = [this] {
            const GameFlow* flow = m_frame.getGameFlow();
            return flow != nullptr ? flow->getCurrentGameName() : std::string();
        };
        sources.goodsJson = [this] { return m_goods.manager().toJson(); };
        m_statistics = std::make_unique<StatisticsManager>(*m_networking, *config,
                                                           m_application.documentsPath(StatisticsManager::kFileName),
                                                           std::move(sources));
        // Stored after the construction is complete. The release pairs with the acquire in
        // statistics(), so a thread that sees the pointer also sees a finished queue.
        m_statisticsReady.store(m_statistics.get(), std::memory_order_release);
        StatisticsEventListener::instance().init(m_statistics.get());
        StatisticsFreeEventListener::instance().init(m_statistics.get());
    }
    m_networking->setDelegate(&m_application);
    m_networking->requestStartGame();
    m_networking->requestConfig();
}

void AppOnline::createCloudSaves(std::function<AchievementsMng*()> achievements)
{
    // On a repeated call the first object stays and the new achievements function is not used.
    if (!m_cloud)
        m_cloud = std::make_unique<AppCloud>(m_application, m_frame, *m_http, m_scheduler, std::move(achievements));
}

CloudManager* AppOnline::cloudManager()
{
    return m_cloud ? &m_cloud->manager() : nullptr;
}

void AppOnline::setupUniverse()
{
    if (m_universe)
        return;
    UniverseManager::Sources sources;
    sources.config = m_application.getConfig();
    sources.device = Device::instance();
    sources.http = m_http.get();
    sources.cachePath = [this](const std::string& name) { return m_application.cachePath(name); };
    sources.resourceFile = m_application.aspectPath(UniverseManager::kResourceFile);
    sources.contentScale = [] { return widgetServices().getContentScale(); };
    m_universe = std::make_unique<UniverseManager>(std::move(sources));
    m_universe->reload();
    m_universe->downloadImages();
    // Made current last, so update(), which looks the manager up through current(), drives it only
    // after reload and downloadImages have been called.
    UniverseManager::setCurrent(m_universe.get());
}

void AppOnline::update(const ZTime& dt)
{
    // Before this frame's answers: one read from an answer of this frame is applied at the next,
    // which a headless replay waits for, so it lands at the same frame on any machine.
    if (PromoManager* promotions = PromoManager::instance())
        promotions->update();
    if (m_networking)
        m_networking->update();
    if (FeaturedManager* banners = FeaturedManager::instance())
        banners->update();
    if (UniverseManager* universe = UniverseManager::current())
        universe->update();
    m_http->update();
    if (StatisticsManager* statistics = this->statistics())
        statistics->update(dt);
}

void AppOnline::requestReward()
{
    if (m_networking)
        m_networking->requestReward();
}

void AppOnline::requestConfig()
{
    if (m_networking)
        m_networking->requestConfig();
}

void AppOnline::onAppClose()
{
    if (StatisticsManager* statistics = this->statistics())
        statistics->onAppClose();
}

void AppOnline::onEnterForeground()
{
    if (StatisticsManager* statistics = this->statistics())
        statistics->onEnterForeground();
}

std::string AppOnline::commonQuery() const
{
    return m_networking ? m_networking->commonQuery() : std::string();
}
