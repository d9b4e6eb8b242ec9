#pragma once

#include "play/reaction/ReactionSharing.h"
#include "progress/ProgressServices.h"

#include <memory>

class AppFrame;
class Application;

// The running game's answers to the status bar, the notification popup and the episode
// widgets: the frame's game flow and dialogs, the application's frame time; the reaction share
// box of the log and of the result page. Installs itself while it lives.
class AppProgress : public ProgressServices, public ReactionSharing {
public:
    AppProgress(Application& application, AppFrame& frame);
    ~AppProgress() override;
    AppProgress(const AppProgress&) = delete;
    AppProgress& operator=(const AppProgress&) = delete;

    GameFlow* getGameFlow() override;
    NotificationLog* getNotificationLog() override;
    bool isDialogManagerIdle() override;
    bool hasCurrentDialog() override;
    void forgetDialogDelegate(const DialogDelegate* delegate) override;
    std::int64_t getLastUpdateTime() override;
    std::int64_t getAutoOffersRemainingTime() override;
    std::int64_t getAutoActionRemainingTime() override;
    Dialog* showMessageBoxWithId(const std::string& dialogId, DialogDelegate* delegate, unsigned tag,
                                 const std::string& message, const std::string& button1,
                                 const std::string& button2) override;
    // The artifact catalogue's size and the episode's box of needed artifacts.
    std::size_t artifactCatalogueSize() override;
    Dialog* showArtifactsEpisodeBox(DialogDelegate* delegate, unsigned tag,
                                    const std::vector<std::string>& needArtifacts, bool canBeOpened,
                                    bool skipFree) override;
    void showReactionShareBox(ReactionShareBox& box) override;
    // The result page's one box, made at its first use.
    void shareReaction(const LogicReactionInfo& reaction, const std::string& network) override;

private:
    Application& m_application;
    AppFrame& m_frame;
    std::unique_ptr<ReactionShareBox> m_resultShareBox;
};
