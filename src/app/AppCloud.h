#pragma once

#include "online/CloudServices.h"

#include <functional>
#include <memory>
#include <vector>

class AchievementsMng;
class AppFrame;
class Application;
class CloudManager;
class CloudSaveDialog;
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
    // The game flow's pending saves, then the device's writes.
    void flushSaves() override;
    // The cloud dialog, made on first use and kept; an aspect change drops it (one still
    // queued or up is let go of only once the queue has done with it).
    bool showCloudDialog(const GameProgress& device, const GameProgress& cloud, int mode, DialogDelegate* delegate,
                         unsigned tag) override;
    void destroyCloudDialog() override;
    int cloudDialogResult(Dialog* dialog) override;
    bool cloudDialogHasCopy(Dialog* dialog) override;
    CloudSaveDialog* cloudDialog() const { return m_dialog.get(); }
    ofxHttpUtils* http() override { return &m_http; }
    SchedulerTime* scheduler() override { return &m_scheduler; }

private:
    AppFrame& m_frame;
    ofxHttpUtils& m_http;
    SchedulerTime& m_scheduler;
    std::function<AchievementsMng*()> m_achievements;
    std::unique_ptr<CloudManager> m_manager;
    std::unique_ptr<CloudSaveDialog> m_dialog;
    // Dropped while the dialog queue still held them.
    std::vector<std::unique_ptr<CloudSaveDialog>> m_droppedDialogs;
};
