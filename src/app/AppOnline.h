#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class AchievementsMng;
class AppCloud;
class AppFrame;
class CloudManager;
class AppGoods;
class Application;
class Networking;
class SchedulerTime;
class StatisticsManager;
class UniverseManager;
class ZTime;
class ofxHttpUtils;

// The game's online side: the request object, the game server's client (made in the first
// start-up stage) and the statistics queue (made in the background stage), with what they
// read of the game.
class AppOnline {
public:
    AppOnline(Application& application, AppFrame& frame, AppGoods& goods, SchedulerTime& scheduler);
    // The request object goes first: its worker is joined before its listeners go.
    ~AppOnline();
    AppOnline(const AppOnline&) = delete;
    AppOnline& operator=(const AppOnline&) = delete;

    // The first stage, on the frame's thread, once the configuration exists.
    void createNetworking();
    // The background stage: the statistics queue loaded, then start_game and get_config.
    void setupNetworking();
    // The background stage: the cloud saves, after the achievements.
    void createCloudSaves(std::function<AchievementsMng*()> achievements);
    // Null before the background stage made it.
    CloudManager* cloudManager();
    // The background stage: the universe description read and its missing images requested.
    void setupUniverse();
    // Once a frame: answers delivered, the next statistics form sent.
    void update(const ZTime& dt);

    void requestReward();
    void requestConfig();
    void onAppClose();
    void onEnterForeground();
    // The device and game keys of the game server's queries; empty before the first stage.
    std::string commonQuery() const;

    Networking* networking() { return m_networking.get(); }
    ofxHttpUtils* http() { return m_http.get(); }
    StatisticsManager* statistics() { return m_statisticsReady.load(std::memory_order_acquire); }

private:
    Application& m_application;
    AppFrame& m_frame;
    AppGoods& m_goods;
    SchedulerTime& m_scheduler;
    std::unique_ptr<Networking> m_networking;
    std::unique_ptr<StatisticsManager> m_statistics;
    // Published by the background stage; the frame and focus changes read it.
    std::atomic<StatisticsManager*> m_statisticsReady{nullptr};
    std::unique_ptr<UniverseManager> m_universe;
    std::unique_ptr<AppCloud> m_cloud;
    std::unique_ptr<ofxHttpUtils> m_http;
};
