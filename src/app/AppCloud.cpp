#include "app/AppCloud.h"

#include "achievements/AchievementsMng.h"
#include "app/AppFrame.h"
#include "core/app/Application.h"
#include "game/GameFlow.h"
#include "online/CloudManager.h"

AppCloud::AppCloud(Application& application, AppFrame& frame, ofxHttpUtils& http, SchedulerTime& scheduler,
                   std::function<AchievementsMng*()> achievements)
    : m_frame(frame), m_http(http), m_scheduler(scheduler), m_achievements(std::move(achievements))
{
    CloudServices::setInstance(this);
    m_manager = std::make_unique<CloudManager>(*application.getConfig(), application.getDocumentsFolder());
}

AppCloud::~AppCloud()
{
    m_manager.reset();
    if (&CloudServices::instance() == this)
        CloudServices::setInstance(nullptr);
}

bool AppCloud::hasGameFlow()
{
    return m_frame.getGameFlow() != nullptr;
}

GameProgress AppCloud::deviceProgress()
{
    const GameFlow* flow = m_frame.getGameFlow();
    return flow != nullptr ? flow->getProgressStats() : GameProgress();
}

void AppCloud::rebuildChains()
{
    if (GameFlow* flow = m_frame.getGameFlow())
        flow->rebuildChains();
}

void AppCloud::postDoneAchievements()
{
    if (AchievementsMng* achievements = m_achievements ? m_achievements() : nullptr)
        achievements->postDoneAchievements();
}
