#pragma once

#include "online/CloudServices.h"

#include <functional>
#include <memory>

class AchievementsMng;
class AppFrame;
class Application;
class CloudManager;
class SchedulerTime;

// The cloud saves as the game runs them: the manager with its answers from the frame's game
// flow, the achievements, the request object and the timers.
class AppCloud : public CloudServices {
public:
    AppCloud(Application& application, AppFrame& frame, ofxHttpUtils& http, SchedulerTime& scheduler,
             std::function<AchievementsMng*()> achievements);
    ~AppCloud() override;
    AppCloud(const AppCloud&) = delete;
    AppCloud& operator=(const AppCloud&) = delete;

    CloudManager& manager() { return *m_manager; }

    bool hasGameFlow() override;
    GameProgress deviceProgress() override;
    void rebuildChains() override;
    void postDoneAchievements() override;
    ofxHttpUtils* http() override { return &m_http; }
    SchedulerTime* scheduler() override { return &m_scheduler; }

private:
    AppFrame& m_frame;
    ofxHttpUtils& m_http;
    SchedulerTime& m_scheduler;
    std::function<AchievementsMng*()> m_achievements;
    std::unique_ptr<CloudManager> m_manager;
};
